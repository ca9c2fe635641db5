#include "ui/editor/ScriptEditor.h"

#include "ui/core/Json.h"
#include "ui/editor/EditingMarks.h"
#include "ui/editor/ElementType.h"
#include "ui/editor/ListMarkers.h"
#include "ui/editor/ScriptContextMenu.h"
#include "ui/editor/ScriptDocument.h"
#include "ui/editor/ScriptHighlighter.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/SpellChecker.h"
#include "ui/editor/UndoHistory.h"
#include "ui/platform/HostError.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace rq::editor {

using core::Value;

namespace {

constexpr QChar lineBreakChar(0x2028);
constexpr QChar objectChar(0xFFFC);

QString sceneKind() { return QStringLiteral("sceneHeading"); }
QString paragraphKind() { return QString::fromLatin1(NodeType::paragraph); }

bool isPlainEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The format that typed text takes at the cursor: the marks before it, never a mention's object.
QTextCharFormat typingFormat(const QTextCursor &cursor)
{
    QTextCharFormat format = cursor.charFormat();
    if (ScriptTextDocument::isMention(format)) {
        format.setObjectType(QTextFormat::NoObject);
        format.clearProperty(MentionAttrsProperty);
    }
    return format;
}

QTextCharFormat withoutLink(QTextCharFormat format)
{
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(LinkAttrsProperty);
    format.clearForeground();
    return format;
}

QList<QTextBlock> blocksOf(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    QTextDocument *doc = cursor.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        blocks << block;
        if (block == last)
            break;
    }
    return blocks;
}

Value attrsOfBlock(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    const QString kind = ScriptTextDocument::kindOf(block);
    if (kind == QLatin1String(NodeType::heading))
        return Value::object({{"level", f.property(HeadingLevelProperty).toDouble()}});
    if (kind == QLatin1String(NodeType::codeBlock))
        return Value::object({{"language", f.hasProperty(CodeLanguageProperty)
                                               ? Value(f.property(CodeLanguageProperty).toString())
                                               : Value(nullptr)}});
    return {};
}

int listIndex(const QList<Container> &containers)
{
    for (int i = 0; i < containers.size(); ++i)
        if (containers[i].type == QLatin1String(NodeType::bulletList)
            || containers[i].type == QLatin1String(NodeType::orderedList))
            return i;
    return -1;
}

// Applies a change to the character formats of every fragment of the selection.
void modifyCharFormats(QTextCursor &cursor, const std::function<void(QTextCharFormat &)> &change)
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument *doc = cursor.document();
    struct Piece
    {
        int from, to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            pieces.push_back({from, to, format});
        }
    }
    QTextCursor c(doc);
    for (const Piece &piece : pieces) {
        c.setPosition(piece.from);
        c.setPosition(piece.to, QTextCursor::KeepAnchor);
        c.setCharFormat(piece.format);
    }
}

void setMark(QTextCharFormat &f, const char *mark, bool on)
{
    const std::string m = mark;
    if (m == "bold") {
        if (on) f.setFontWeight(QFont::Bold); else f.clearProperty(QTextFormat::FontWeight);
    } else if (m == "italic") {
        if (on) f.setFontItalic(true); else f.clearProperty(QTextFormat::FontItalic);
    } else if (m == "underline") {
        if (on) f.setFontUnderline(true); else { f.clearProperty(QTextFormat::FontUnderline); f.clearProperty(QTextFormat::TextUnderlineStyle); }
    } else if (m == "strike") {
        if (on) f.setFontStrikeOut(true); else f.clearProperty(QTextFormat::FontStrikeOut);
    } else if (m == "code") {
        if (on) {
            const bool mention = ScriptTextDocument::isMention(f);
            const QVariant mentionAttrs = f.property(MentionAttrsProperty);
            f = ScriptTextDocument::charFormatForMarks(Value::array({makeMark("code")}));
            if (mention) {
                f.setObjectType(MentionObjectType);
                f.setProperty(MentionAttrsProperty, mentionAttrs);
            }
        } else {
            f.clearProperty(MarkCodeProperty);
            f.clearProperty(QTextFormat::FontFixedPitch);
        }
    }
}

bool hasMark(const QTextCharFormat &f, const char *mark)
{
    const Value marks = ScriptTextDocument::marksOf(f);
    for (const Value &m : marks.items())
        if (m["type"].toStdString() == mark)
            return true;
    return false;
}

// An address-like word: one with a scheme, or a name with a dot in it ending in a top-level name.
// Yields the link's address (the unencrypted web scheme put before a word without one).
QString addressOf(const QString &word)
{
    static const QRegularExpression withScheme(QStringLiteral("^(?:[a-zA-Z][a-zA-Z0-9+.-]*://|mailto:|tel:)\\S+$"));
    static const QRegularExpression domain(
        QStringLiteral("^(?:[\\w-]+\\.)+[a-zA-Z]{2,}(?::\\d+)?(?:[/?#]\\S*)?$"));
    if (word.contains(objectChar) || word.contains(lineBreakChar))
        return {};
    if (withScheme.match(word).hasMatch())
        return isAllowedLinkAddress(word) ? word : QString();
    if (domain.match(word).hasMatch() && !word.contains(QLatin1Char('@')))
        return QStringLiteral("http://") + word;
    return {};
}

void setLink(QTextCursor &range, const QString &href)
{
    const Value attrs = defaultLinkAttrs().with("href", Value(href));
    const QTextCharFormat link = ScriptTextDocument::charFormatForMarks(Value::array({makeMark("link", attrs)}));
    modifyCharFormats(range, [&](QTextCharFormat &f) {
        if (f.boolProperty(MarkCodeProperty))
            return;
        f.merge(link);
    });
}

// Links every address-like word between two positions.
void linkAddresses(QTextDocument *doc, int from, int to)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        const QString text = block.text();
        auto it = words.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            QString word = m.captured();
            while (!word.isEmpty() && QStringLiteral(".,;:!?)").contains(word.back()))
                word.chop(1);
            const int start = block.position() + int(m.capturedStart());
            if (start < from || start + word.size() > to)
                continue;
            const QString href = addressOf(word);
            if (href.isEmpty())
                continue;
            QTextCursor range(doc);
            range.setPosition(start);
            range.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
            setLink(range, href);
        }
    }
}

// Plain text made only of consecutively numbered lines ("1. a", "2. b"): a numbered list.
std::optional<Value> numberedList(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\.\\s+(.*)$"));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return std::nullopt;
    core::Array items;
    int expected = -1;
    int start = 1;
    for (const QString &l : lines) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            return std::nullopt;
        const int number = m.captured(1).toInt();
        if (expected < 0)
            start = number;
        else if (number != expected)
            return std::nullopt;
        expected = number + 1;
        const QString body = m.captured(2);
        Value paragraph = body.isEmpty() ? makeNode(NodeType::paragraph)
                                         : makeNode(NodeType::paragraph, {}, Value::array({makeText(body.toStdString())}));
        items.push_back(makeNode(NodeType::listItem, {}, Value::array({paragraph})));
    }
    Value list = makeNode(NodeType::orderedList, Value::object({{"start", start}, {"type", nullptr}}), Value(std::move(items)));
    return makeNode(NodeType::doc, {}, Value::array({list}));
}

Value urlArguments(const QString &url)
{
    return Value::object({{"url", url}});
}

} // namespace

ScriptEditor::ScriptEditor(const Value &initialContent, UpdateCallback onUpdate, FormatCallback onFormatChange,
                           QWidget *parent)
    : ScriptEditor(initialContent, 16, std::move(onUpdate), std::move(onFormatChange), parent)
{
}

ScriptEditor::ScriptEditor(const Value &initialContent, int fontPixelSize, UpdateCallback onUpdate,
                           FormatCallback onFormatChange, QWidget *parent)
    : QTextEdit(parent), m_onUpdate(std::move(onUpdate)), m_onFormatChange(std::move(onFormatChange))
{
    if (fontPixelSize <= 0)
        fontPixelSize = 16;
    setProperty("class", "editor-content");
    m_document = new ScriptTextDocument(this);
    QFont font(QStringLiteral("Courier Prime"));
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("Courier Prime"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setPixelSize(fontPixelSize);
    font.setKerning(false);
    // Latin screenplay text needs no shaping: the layout of a long script costs far less without it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    m_document->setDefaultFont(font);
    // The widget's own font too: a text edit hands its font to its document whenever the style
    // sheet is applied, which would otherwise drop the screenplay size.
    setFont(font);
    m_document->setFontPixelSize(fontPixelSize);
    m_document->setDocumentMargin(96);
    // The display layer formats every block once, before the document has a layout, so that the
    // opening costs one layout; its own delayed pass over the whole document is not needed.
    m_highlighter = new ScriptHighlighter(m_document);
    QCoreApplication::removePostedEvents(m_highlighter, QEvent::MetaCall);
    // Spelling marks come with the first formatting of the script, not in a second pass over it.
    installSpellChecking(*this);

    Value content;
    if (initialContent.isString() && !initialContent.toStdString().empty()) {
        content = readScriptHtml(initialContent.toQString());
    } else if (initialContent.isObject()) {
        QString error;
        if (auto read = readScriptDocument(initialContent, &error)) {
            content = *read;
        } else {
            // The stored script stays untouched until the user edits: nothing is reported before.
            platform::logError(QStringLiteral("The stored script cannot be read (%1); showing an empty document").arg(error));
            content = emptyScriptDocument();
            m_reporting = false;
        }
    } else {
        content = readScriptHtml(sampleScript());
    }
    // The wrapping is settled before the script is laid out, so that it is laid out once.
    QTextOption wrapping = m_document->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(wrapping);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(827);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->loadScript(content, [this] { m_highlighter->rehighlight(); });
    setDocument(m_document);

    setTabChangesFocus(false);
    setAcceptRichText(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setUndoRedoEnabled(true);
    viewport()->setCursor(Qt::IBeamCursor);

    m_menu = new ScriptContextMenu(this);
    m_history = new UndoHistory(*m_document, this);
    new ListMarkers(*this);
    new EditingMarks(*this);

    connect(m_document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        m_changedFrom = m_changedFrom < 0 ? from : std::min(m_changedFrom, from);
        m_changedTo = std::max(m_changedTo, from + added);
    });
    m_paintedBlockCount = m_document->blockCount();
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        m_changed = true;
        if (!m_inStep)
            onContentsChanged();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_inStep)
            onSelectionMoved();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!m_inStep)
            onSelectionMoved();
    });

    const QTextCursor start = textCursor();
    m_lastAnchor = start.anchor();
    m_lastPosition = start.position();
    m_changed = false;

    // The first report hands the opened script to the project; the trailing paragraph follows as
    // the editor's first step of its own.
    if (m_reporting)
        reportContentChange(true);
    else
        m_lastReported = currentDocument(); // shown, never stored until it changes
    if (ScriptTextDocument::kindOf(m_document->lastBlock()) != paragraphKind()) {
        const bool undo = m_document->isUndoRedoEnabled();
        m_document->setUndoRedoEnabled(false);
        m_inStep = true;
        QTextCursor c(m_document);
        ensureTrailingParagraph(c);
        m_inStep = false;
        m_document->setUndoRedoEnabled(undo);
        m_changed = false;
        if (m_reporting)
            reportContentChange();
    }
}

ScriptEditor::~ScriptEditor()
{
    Q_EMIT closing();
}

void ScriptEditor::watchEvents(QObject *watcher)
{
    installEventFilter(watcher);
    viewport()->installEventFilter(watcher);
    // While the editor unwinds, its parts report their removal; the watchers must not see them.
    connect(this, &ScriptEditor::closing, watcher, [this, watcher] {
        removeEventFilter(watcher);
        viewport()->removeEventFilter(watcher);
    });
}

Value ScriptEditor::currentDocument() const
{
    return m_document->toScript();
}

QString ScriptEditor::currentPlainText() const
{
    return scriptPlainText(currentDocument());
}

namespace {

// Whether two documents hold the same blocks. Unchanged blocks are the very same values (the text
// document caches them), so only the blocks that were rebuilt are compared in depth.
bool sameDocument(const Value &a, const Value &b)
{
    const Value &left = a["content"];
    const Value &right = b["content"];
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const Value &x = left.at(i);
        const Value &y = right.at(i);
        if (!x.isSameAs(y) && !(x == y))
            return false;
    }
    return true;
}

} // namespace

void ScriptEditor::reportContentChange(bool initial)
{
    Value next = currentDocument();
    // Display changes (margins, the page frame) touch the text document but not the script.
    if (!initial && sameDocument(next, m_lastReported))
        return;
    m_reporting = true;
    m_lastReported = std::move(next);
    if (m_onUpdate)
        m_onUpdate(m_lastReported);
}

void ScriptEditor::onContentsChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    // The step is on screen before the reports: the store and the views that follow it come after.
    repaintChangedArea();
    showStepNow();
    const QTextCursor c = textCursor();
    if (c.anchor() != m_lastAnchor || c.position() != m_lastPosition) {
        m_lastAnchor = c.anchor();
        m_lastPosition = c.position();
        if (m_onFormatChange)
            m_onFormatChange(currentElementType());
    }
    if (changed)
        reportContentChange();
    Q_EMIT afterStep();
}

void ScriptEditor::showStepNow()
{
    QWidget *top = window();
    if (isVisible() && top)
        QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
}

// The document layout repaints the lines that changed. Beyond them, a step may move the placeholder,
// and a step that changes more than one block's text may renumber list items below it.
void ScriptEditor::repaintChangedArea()
{
    bool everything = false;
    if (m_changedFrom >= 0) {
        const QTextBlock first = m_document->findBlock(m_changedFrom);
        const QTextBlock last = m_document->findBlock(m_changedTo);
        everything = m_document->blockCount() != m_paintedBlockCount || !first.isValid() || first != last
                     || !blockContainers(first.blockFormat()).isEmpty();
    }
    m_changedFrom = -1;
    m_changedTo = -1;
    m_paintedBlockCount = m_document->blockCount();
    const QTextBlock block = placeholderBlock();
    const ShownPlaceholder shown = block.isValid() ? ShownPlaceholder{placeholderArea(block), placeholderText(block)}
                                                   : ShownPlaceholder{};
    if (everything) {
        viewport()->update();
    } else if (!(shown == m_shownPlaceholder)) {
        const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->update(m_shownPlaceholder.area.translated(-offset));
        viewport()->update(shown.area.translated(-offset));
    }
    m_shownPlaceholder = shown;
}

void ScriptEditor::onSelectionMoved()
{
    const QTextCursor c = textCursor();
    if (c.anchor() == m_lastAnchor && c.position() == m_lastPosition)
        return;
    m_patternUndo = {};
    if (ScriptTextDocument::kindOf(m_document->lastBlock()) != paragraphKind()) {
        // A selection step also completes the document with its trailing paragraph.
        runStep([this](QTextCursor &cursor) { ensureTrailingParagraph(cursor); });
        return;
    }
    onContentsChanged();
}

void ScriptEditor::runStep(const std::function<void(QTextCursor &)> &edit, bool joinable)
{
    QTextCursor cursor = textCursor();
    const bool join = m_history->beginEdit(joinable);
    m_inStep = true;
    if (join)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    edit(cursor);
    ensureTrailingParagraph(cursor);
    cursor.endEditBlock();
    m_history->endEdit(joinable);
    setTextCursor(cursor);
    m_inStep = false;
    onContentsChanged();
}

void ScriptEditor::ensureTrailingParagraph(QTextCursor &cursor)
{
    const QTextBlock last = m_document->lastBlock();
    if (ScriptTextDocument::kindOf(last) == paragraphKind() && blockContainers(last.blockFormat()).isEmpty())
        return;
    if (ScriptTextDocument::kindOf(last) == paragraphKind() && !blockContainers(last.blockFormat()).isEmpty()) {
        // The last top-level block is a container; the paragraph goes after it.
    }
    const int keepAnchor = cursor.anchor();
    const int keepPosition = cursor.position();
    QTextCursor end(m_document);
    end.movePosition(QTextCursor::End);
    end.insertBlock(m_document->blockFormatFor(paragraphKind(), {}, {}), QTextCharFormat());
    cursor.setPosition(keepAnchor);
    cursor.setPosition(keepPosition, QTextCursor::KeepAnchor);
}

QString ScriptEditor::currentElementType() const
{
    const QTextCursor c = textCursor();
    if (c.hasSelection() && c.selectionStart() == 0 && c.selectionEnd() >= m_document->characterCount() - 1
        && m_document->blockCount() > 1)
        return QString::fromLatin1(NodeType::doc);
    const QTextBlock block = m_document->findBlock(c.position());
    // At a top-level rule the caret stands between top-level blocks.
    if (ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::horizontalRule)
        && blockContainers(block.blockFormat()).isEmpty())
        return QString::fromLatin1(NodeType::doc);
    return ScriptTextDocument::kindOf(block);
}

// ---- Keys ---------------------------------------------------------------------------------------

void ScriptEditor::keyPressEvent(QKeyEvent *event)
{
    if (m_keyInterceptor && m_keyInterceptor(event))
        return;
    const bool afterPattern = m_patternUndo.position >= 0;
    if (handleScreenplayShortcuts(event) || handleStandardBindings(event)) {
        m_patternUndo = {};
        return;
    }
    if (handleBaseKeys(event)) {
        if (afterPattern)
            m_patternUndo = {};
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable) {
        m_patternUndo = {};
        typeText(text);
        handleTypedPatterns(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (textCursor().hasSelection()) {
            copy();
            runStep([](QTextCursor &c) { c.removeSelectedText(); });
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Only moving keys reach the text edit; every edit goes through our own steps.
    switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        QTextEdit::keyPressEvent(event);
        return;
    default:
        event->ignore();
        return;
    }
}

void ScriptEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty()
        && event->replacementLength() == 0) {
        typeText(event->commitString());
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void ScriptEditor::typeText(const QString &text)
{
    QString clean = text;
    clean.replace(objectChar, QChar(0xFFFD));
    clean.replace(QLatin1Char('\t'), QLatin1Char(' '));
    runStep(
        [&](QTextCursor &c) {
            if (c.hasSelection())
                c.removeSelectedText();
            leaveRuleForText(c, *m_document);
            QTextCharFormat format = typingFormat(c);
            if (m_pendingFormat) {
                format = *m_pendingFormat;
            }
            c.insertText(clean, format);
        },
        true);
    m_pendingFormat.reset();
}

bool ScriptEditor::handleScreenplayShortcuts(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))) {
        cycleElementType(false);
        return true;
    }
    if (event->key() == Qt::Key_Tab) {
        cycleElementType(true);
        return true;
    }
    if (!isPlainEnter(event))
        return false;
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return false;
    const QTextBlock block = c.block();
    if (c.positionInBlock() != block.length() - 1)
        return false;
    const auto next = elementAfterEnter(ScriptTextDocument::kindOf(block),
                                        ScriptTextDocument::blockCharacters(block).trimmed().isEmpty());
    if (!next)
        return false;
    runStep([&](QTextCursor &cursor) { splitBlock(cursor, *next); });
    return true;
}

bool ScriptEditor::removeSelection(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return false;
    const bool wholeDocument =
        cursor.selectionStart() == 0 && cursor.selectionEnd() >= m_document->characterCount() - 1;
    cursor.removeSelectedText();
    // Deleting everything leaves one plain paragraph.
    if (wholeDocument)
        cursor.setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, {}));
    return true;
}

void ScriptEditor::splitBlock(QTextCursor &cursor, const QString &newKind)
{
    QList<Container> containers = blockContainers(cursor.block().blockFormat());
    if (!containers.isEmpty() && containers.last().type == QLatin1String(NodeType::listItem))
        containers.last().id = newContainerId();
    const QTextCharFormat format = withoutLink(typingFormat(cursor));
    cursor.insertBlock(m_document->blockFormatFor(newKind, defaultNodeAttrs(newKind.toStdString()), containers), format);
}

void ScriptEditor::cycleElementType(bool forward)
{
    const QTextCursor c = textCursor();
    const QString kind = ScriptTextDocument::kindOf(m_document->findBlock(c.selectionStart()));
    setKindOfSelection(forward ? nextElementType(kind) : previousElementType(kind));
}

void ScriptEditor::setKindOfSelection(const QString &kind)
{
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            const QString current = ScriptTextDocument::kindOf(block);
            if (current == QLatin1String(NodeType::horizontalRule))
                continue;
            QList<Container> containers = blockContainers(block.blockFormat());
            const int list = listIndex(containers);
            if (list >= 0 && kind != paragraphKind())
                containers = containers.mid(0, list); // a list item must begin with a paragraph
            QTextCursor c(block);
            c.setBlockFormat(m_document->blockFormatFor(kind, defaultNodeAttrs(kind.toStdString()), containers));
        }
    });
}

void ScriptEditor::applyElementType(const QString &kind)
{
    setFocus(Qt::OtherFocusReason);
    if (!isElementType(kind)) {
        platform::logError(QStringLiteral("Unknown element type: %1").arg(kind));
        return;
    }
    setKindOfSelection(kind);
}

void ScriptEditor::defaultEnter(QTextCursor &c)
{
    const QTextBlock block = c.block();
    const QString kind = ScriptTextDocument::kindOf(block);
    QList<Container> containers = blockContainers(block.blockFormat());
    if (kind == QLatin1String(NodeType::codeBlock)) {
        const QString text = block.text();
        if (!c.hasSelection() && c.positionInBlock() == block.length() - 1
            && text.endsWith(QString(2, lineBreakChar))) {
            c.deletePreviousChar();
            c.deletePreviousChar();
            c.insertBlock(m_document->blockFormatFor(paragraphKind(), {}, containers), QTextCharFormat());
        } else {
            c.insertText(QString(lineBreakChar), QTextCharFormat());
        }
        return;
    }
    if (c.hasSelection())
        c.removeSelectedText();
    const QTextBlock here = c.block();
    const int list = listIndex(containers);
    if (ScriptTextDocument::isEmptyBlock(here) && !containers.isEmpty()) {
        // An empty block leaves its list or quotation.
        const QList<Container> lifted = list >= 0 ? containers.mid(0, list) : containers.mid(0, containers.size() - 1);
        c.setBlockFormat(m_document->blockFormatFor(kind, attrsOfBlock(here), lifted));
        return;
    }
    if (list >= 0) {
        splitBlock(c, paragraphKind());
        return;
    }
    const int inBlock = c.positionInBlock();
    if (inBlock == here.length() - 1) {
        c.insertBlock(m_document->blockFormatFor(paragraphKind(), {}, containers), withoutLink(typingFormat(c)));
    } else if (inBlock == 0 && kind != paragraphKind()) {
        const QTextBlockFormat original = here.blockFormat();
        c.insertBlock(original, c.charFormat());
        QTextCursor before(c.block().previous());
        before.setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, containers));
    } else {
        c.insertBlock(here.blockFormat(), withoutLink(typingFormat(c)));
    }
}

bool ScriptEditor::handleBaseKeys(QKeyEvent *event)
{
    if (isPlainEnter(event)) {
        // A code fence ended by a line break makes the block a code block.
        static const QRegularExpression fence(QStringLiteral("^(?:```|~~~)([a-z]*)$"));
        QTextCursor here = textCursor();
        const QString kind = ScriptTextDocument::kindOf(here.block());
        const auto m = fence.match(here.block().text());
        if (!here.hasSelection() && m.hasMatch() && here.atBlockEnd() && isTextBlockType(kind.toStdString())
            && kind != QLatin1String(NodeType::codeBlock) && listIndex(blockContainers(here.block().blockFormat())) < 0) {
            const QString language = m.captured(1);
            runStep([&](QTextCursor &c) {
                const QTextBlock block = c.block();
                c.setPosition(block.position());
                c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                c.setBlockFormat(m_document->blockFormatFor(
                    QString::fromLatin1(NodeType::codeBlock),
                    Value::object({{"language", language.isEmpty() ? Value(nullptr) : Value(language)}}),
                    blockContainers(block.blockFormat())));
            });
            m_patternUndo = {textCursor().position(), m_document->revision()};
            return true;
        }
        runStep([&](QTextCursor &c) { defaultEnter(c); });
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (m_patternUndo.position >= 0 && textCursor().position() == m_patternUndo.position
            && m_document->revision() == m_patternUndo.revision && m_document->isUndoAvailable()) {
            m_patternUndo = {};
            m_inStep = true;
            m_history->undo();
            m_inStep = false;
            onContentsChanged();
            return true;
        }
        runStep([&](QTextCursor &c) {
            if (removeSelection(c))
                return;
            const QTextBlock block = c.block();
            if (c.positionInBlock() > 0) {
                c.deletePreviousChar();
                return;
            }
            const QString kind = ScriptTextDocument::kindOf(block);
            QList<Container> containers = blockContainers(block.blockFormat());
            if (!block.previous().isValid()) {
                if (ScriptTextDocument::isEmptyBlock(block) && kind != paragraphKind())
                    c.setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, containers));
                return;
            }
            const QTextBlock previous = block.previous();
            const QList<Container> before = blockContainers(previous.blockFormat());
            const bool firstInContainer = !containers.isEmpty()
                                          && (before.size() < containers.size()
                                              || before.at(containers.size() - 1).id != containers.last().id);
            if (firstInContainer) {
                const int list = listIndex(containers);
                const QList<Container> lifted = list >= 0 && list == containers.size() - 2
                                                    ? containers.mid(0, list)
                                                    : containers.mid(0, containers.size() - 1);
                c.setBlockFormat(m_document->blockFormatFor(kind, attrsOfBlock(block), lifted));
                return;
            }
            if (ScriptTextDocument::kindOf(previous) == QLatin1String(NodeType::horizontalRule)) {
                QTextCursor rule(previous);
                rule.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
                const QTextBlockFormat keep = block.blockFormat();
                rule.removeSelectedText();
                rule.setBlockFormat(keep);
                return;
            }
            c.deletePreviousChar();
        });
        return true;
    }
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier)) {
        runStep([&](QTextCursor &c) {
            if (removeSelection(c))
                return;
            const QTextBlock block = c.block();
            if (c.positionInBlock() < block.length() - 1) {
                c.deleteChar();
                return;
            }
            if (!block.next().isValid())
                return;
            if (ScriptTextDocument::isEmptyBlock(block)) {
                c.setBlockFormat(block.next().blockFormat());
            }
            c.deleteChar();
        });
        return true;
    }
    return false;
}

// ---- Standard bindings ----------------------------------------------------------------------------

bool ScriptEditor::handleStandardBindings(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
        insertLineBreak();
        return true;
    }
    if (key == Qt::Key_Right && mods == Qt::NoModifier) {
        const QTextCursor c = textCursor();
        const QTextCharFormat f = c.charFormat();
        const bool atEndOfMark = !c.hasSelection() && (f.hasProperty(LinkAttrsProperty) || f.boolProperty(MarkCodeProperty))
                                 && (c.atBlockEnd() || [&] {
                                        QTextCursor next = c;
                                        next.movePosition(QTextCursor::NextCharacter);
                                        return next.charFormat() != f;
                                    }());
        if (atEndOfMark && !m_pendingFormat) {
            QTextCharFormat plain = withoutLink(f);
            setMark(plain, "code", false);
            m_pendingFormat = plain;
            return true;
        }
        m_pendingFormat.reset();
        return false;
    }
    if (!ctrl)
        return false;
    if (!alt && !shift) {
        switch (key) {
        case Qt::Key_B: toggleMark("bold"); return true;
        case Qt::Key_I: toggleMark("italic"); return true;
        case Qt::Key_U: toggleMark("underline"); return true;
        case Qt::Key_E: toggleMark("code"); return true;
        case Qt::Key_Z: undoStep(); return true;
        case Qt::Key_Y: redoStep(); return true;
        default: break;
        }
    }
    if (shift && !alt) {
        switch (key) {
        case Qt::Key_S: toggleMark("strike"); return true;
        case Qt::Key_Z: redoStep(); return true;
        case Qt::Key_B: toggleQuotation(); return true;
        case Qt::Key_7: case Qt::Key_Ampersand: toggleList(NodeType::orderedList); return true;
        case Qt::Key_8: case Qt::Key_Asterisk: toggleList(NodeType::bulletList); return true;
        default: break;
        }
    }
    if (alt && !shift) {
        if (key == Qt::Key_0) {
            setParagraphs();
            return true;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_6) {
            toggleHeading(key - Qt::Key_0);
            return true;
        }
        if (key == Qt::Key_C) {
            toggleCodeBlock();
            return true;
        }
    }
    return false;
}

void ScriptEditor::undoStep()
{
    m_patternUndo = {};
    if (m_history->undo(&m_cursorHolder) && !m_cursorHolder.isNull())
        setTextCursor(m_cursorHolder);
}

void ScriptEditor::redoStep()
{
    m_patternUndo = {};
    if (m_history->redo(&m_cursorHolder) && !m_cursorHolder.isNull())
        setTextCursor(m_cursorHolder);
}

void ScriptEditor::toggleMark(const char *mark)
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat format = m_pendingFormat ? *m_pendingFormat : typingFormat(c);
        setMark(format, mark, !hasMark(format, mark));
        m_pendingFormat = format;
        return;
    }
    bool all = true;
    {
        QTextCursor probe = c;
        const int start = c.selectionStart(), end = c.selectionEnd();
        for (int pos = start; pos < end; ++pos) {
            probe.setPosition(pos + 1);
            const QTextBlock block = m_document->findBlock(pos);
            if (pos == block.position() + block.length() - 1)
                continue;
            if (!hasMark(probe.charFormat(), mark)) {
                all = false;
                break;
            }
        }
    }
    runStep([&](QTextCursor &cursor) {
        modifyCharFormats(cursor, [&](QTextCharFormat &f) {
            if (std::string(mark) != "code" && f.boolProperty(MarkCodeProperty))
                return;
            setMark(f, mark, !all);
        });
    });
}

void ScriptEditor::setParagraphs()
{
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor))
            if (ScriptTextDocument::kindOf(block) != QLatin1String(NodeType::horizontalRule))
                QTextCursor(block).setBlockFormat(
                    m_document->blockFormatFor(paragraphKind(), {}, blockContainers(block.blockFormat())));
    });
}

void ScriptEditor::toggleHeading(int level)
{
    const QList<QTextBlock> blocks = blocksOf(textCursor());
    bool all = true;
    for (const QTextBlock &block : blocks)
        if (ScriptTextDocument::kindOf(block) != QLatin1String(NodeType::heading)
            || block.blockFormat().property(HeadingLevelProperty).toInt() != level)
            all = false;
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            const QList<Container> containers = blockContainers(block.blockFormat());
            QTextCursor(block).setBlockFormat(
                all ? m_document->blockFormatFor(paragraphKind(), {}, containers)
                    : m_document->blockFormatFor(QString::fromLatin1(NodeType::heading),
                                                 Value::object({{"level", level}}), containers));
        }
    });
}

void ScriptEditor::toggleCodeBlock()
{
    const bool inCode = ScriptTextDocument::kindOf(textCursor().block()) == QLatin1String(NodeType::codeBlock);
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            const QList<Container> containers = blockContainers(block.blockFormat());
            if (inCode) {
                QTextCursor(block).setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, containers));
                continue;
            }
            // Code holds plain text only: marks and mentions go.
            QTextCursor all(block);
            all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            const QString text = block.text();
            for (int i = text.size() - 1; i >= 0; --i) {
                if (text.at(i) == objectChar) {
                    QTextCursor one(m_document);
                    one.setPosition(block.position() + i);
                    one.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
                    one.removeSelectedText();
                }
            }
            all = QTextCursor(block);
            all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            all.setCharFormat(QTextCharFormat());
            all.setBlockCharFormat(QTextCharFormat());
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(
                QString::fromLatin1(NodeType::codeBlock), Value::object({{"language", nullptr}}), containers));
        }
    });
}

void ScriptEditor::toggleQuotation()
{
    const QList<QTextBlock> blocks = blocksOf(textCursor());
    bool all = true;
    for (const QTextBlock &block : blocks) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        if (containers.isEmpty() || containers.first().type != QLatin1String(NodeType::blockquote))
            all = false;
    }
    const QString id = newContainerId();
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            QList<Container> containers = blockContainers(block.blockFormat());
            if (all)
                containers.removeFirst();
            else
                containers.prepend({id, QString::fromLatin1(NodeType::blockquote), {}});
            QTextCursor(block).setBlockFormat(
                m_document->blockFormatFor(ScriptTextDocument::kindOf(block), attrsOfBlock(block), containers));
        }
    });
}

void ScriptEditor::toggleList(const char *listType)
{
    const QList<QTextBlock> blocks = blocksOf(textCursor());
    bool all = true;
    for (const QTextBlock &block : blocks) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        const int list = listIndex(containers);
        if (list < 0 || containers.at(list).type != QLatin1String(listType))
            all = false;
    }
    const QString listId = newContainerId();
    runStep([&](QTextCursor &cursor) {
        for (const QTextBlock &block : blocksOf(cursor)) {
            QList<Container> containers = blockContainers(block.blockFormat());
            const int list = listIndex(containers);
            if (list >= 0)
                containers = containers.mid(0, list);
            if (!all) {
                containers.push_back({listId, QString::fromLatin1(listType), defaultNodeAttrs(listType)});
                containers.push_back({newContainerId(), QString::fromLatin1(NodeType::listItem), {}});
            }
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, containers));
        }
    });
}

void ScriptEditor::insertLineBreak()
{
    runStep([&](QTextCursor &c) {
        if (ScriptTextDocument::kindOf(c.block()) == QLatin1String(NodeType::codeBlock)) {
            QTextCursor end(c.block());
            end.movePosition(QTextCursor::EndOfBlock);
            end.insertBlock(m_document->blockFormatFor(paragraphKind(), {}, blockContainers(c.block().blockFormat())),
                            QTextCharFormat());
            c = end;
            return;
        }
        if (c.hasSelection())
            c.removeSelectedText();
        c.insertText(QString(lineBreakChar), withoutLink(typingFormat(c)));
    });
}

// ---- Typed patterns -------------------------------------------------------------------------------

bool ScriptEditor::handleTypedPatterns(QKeyEvent *event)
{
    Q_UNUSED(event);
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    const QString kind = ScriptTextDocument::kindOf(block);
    if (kind == QLatin1String(NodeType::codeBlock) || c.charFormat().boolProperty(MarkCodeProperty))
        return false;
    const int caret = c.positionInBlock();
    const QString before = block.text().left(caret);
    const QList<Container> containers = blockContainers(block.blockFormat());
    const bool inList = listIndex(containers) >= 0;
    const bool isParagraph = kind == paragraphKind();
    const bool textBlock = isTextBlockType(kind.toStdString());
    auto deleteTyped = [&](QTextCursor &cursor, int count) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + count, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    auto convert = [&](const std::function<void(QTextCursor &)> &edit) {
        runStep(edit);
        m_patternUndo = {textCursor().position(), m_document->revision()};
        m_history->breakJoin();
        return true;
    };
    QRegularExpressionMatch m;
    static const QRegularExpression headingPattern(QStringLiteral("^(#{1,6}) $"));
    static const QRegularExpression quotePattern(QStringLiteral("^\\s*> $"));
    static const QRegularExpression bulletPattern(QStringLiteral("^\\s*([-+*]) $"));
    static const QRegularExpression orderedPattern(QStringLiteral("^(\\d+)\\. $"));
    static const QRegularExpression codePattern(QStringLiteral("^(?:```|~~~)([a-z]*) $"));
    static const QRegularExpression rulePattern(QStringLiteral("^(?:---|\u2014-|___ |\\*\\*\\* )$"));
    if (textBlock && !inList && (m = headingPattern.match(before)).hasMatch()) {
        const int level = int(m.captured(1).size());
        return convert([&](QTextCursor &cursor) {
            deleteTyped(cursor, caret);
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(
                QString::fromLatin1(NodeType::heading), Value::object({{"level", level}}), containers));
        });
    }
    if (quotePattern.match(before).hasMatch()) {
        return convert([&](QTextCursor &cursor) {
            deleteTyped(cursor, caret);
            QList<Container> wrapped = containers;
            wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::blockquote), {}});
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(kind, attrsOfBlock(block), wrapped));
        });
    }
    const bool listPattern = bulletPattern.match(before).hasMatch();
    if (isParagraph && (listPattern || (m = orderedPattern.match(before)).hasMatch())) {
        const bool ordered = !listPattern;
        const double start = ordered ? m.captured(1).toDouble() : 1;
        return convert([&](QTextCursor &cursor) {
            deleteTyped(cursor, caret);
            QList<Container> wrapped = containers;
            if (ordered)
                wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::orderedList),
                                   Value::object({{"start", start}, {"type", nullptr}})});
            else
                wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::bulletList), {}});
            wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::listItem), {}});
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, wrapped));
        });
    }
    if (textBlock && !inList && (m = codePattern.match(before)).hasMatch()) {
        const QString language = m.captured(1);
        return convert([&](QTextCursor &cursor) {
            deleteTyped(cursor, caret);
            QTextCursor(block).setBlockFormat(m_document->blockFormatFor(
                QString::fromLatin1(NodeType::codeBlock),
                Value::object({{"language", language.isEmpty() ? Value(nullptr) : Value(language)}}), containers));
        });
    }
    if (textBlock && rulePattern.match(before).hasMatch()) {
        return convert([&](QTextCursor &cursor) {
            deleteTyped(cursor, caret);
            QTextCursor rule(block);
            const QTextBlockFormat keep = block.blockFormat();
            rule.insertBlock(keep, QTextCharFormat());
            QTextCursor(rule.block().previous())
                .setBlockFormat(m_document->blockFormatFor(QString::fromLatin1(NodeType::horizontalRule), {}, containers));
            cursor = rule;
        });
    }
    // An address followed by a space or punctuation becomes a link.
    if (!before.isEmpty() && QStringLiteral(" ,;:!?)").contains(before.back())
        && !c.charFormat().hasProperty(LinkAttrsProperty)) {
        const QString head = before.left(before.size() - 1);
        const int wordStart = int(head.lastIndexOf(QRegularExpression(QStringLiteral("\\s")))) + 1;
        QString word = head.mid(wordStart);
        while (!word.isEmpty() && QStringLiteral(".,;:!?)").contains(word.back()))
            word.chop(1);
        const QString href = addressOf(word);
        if (!href.isEmpty()) {
            QTextCursor probe(block);
            probe.setPosition(block.position() + wordStart + 1);
            if (!probe.charFormat().hasProperty(LinkAttrsProperty)) {
                return convert([&](QTextCursor &cursor) {
                    QTextCursor range(m_document);
                    range.setPosition(block.position() + wordStart);
                    range.setPosition(block.position() + wordStart + int(word.size()), QTextCursor::KeepAnchor);
                    setLink(range, href);
                    cursor.setPosition(block.position() + caret);
                });
            }
        }
    }
    // Marks typed around text.
    struct MarkPattern
    {
        QRegularExpression expression;
        const char *mark;
    };
    static const QList<MarkPattern> markPatterns = {
        {QRegularExpression(QStringLiteral("(?:^|\\s)(\\*\\*([^*]+)\\*\\*)$")), "bold"},
        {QRegularExpression(QStringLiteral("(?:^|\\s)(__([^_]+)__)$")), "bold"},
        {QRegularExpression(QStringLiteral("(?:^|\\s)(~~([^~]+)~~)$")), "strike"},
        {QRegularExpression(QStringLiteral("(?:^|\\s)(\\*([^*]+)\\*)$")), "italic"},
        {QRegularExpression(QStringLiteral("(?:^|\\s)(_([^_]+)_)$")), "italic"},
        {QRegularExpression(QStringLiteral("(?:^|\\s)(`([^`]+)`)$")), "code"},
    };
    for (const MarkPattern &pattern : markPatterns) {
        m = pattern.expression.match(before);
        if (!m.hasMatch())
            continue;
        const int whole = m.capturedStart(1);
        const int markerLength = (m.capturedLength(1) - m.capturedLength(2)) / 2;
        const int innerLength = m.capturedLength(2);
        if (before.mid(whole, m.capturedLength(1)).contains(objectChar))
            continue;
        const char *mark = pattern.mark;
        return convert([&](QTextCursor &cursor) {
            const int base = block.position();
            QTextCursor edit(m_document);
            edit.setPosition(base + whole + markerLength + innerLength);
            edit.setPosition(base + whole + 2 * markerLength + innerLength, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            edit.setPosition(base + whole);
            edit.setPosition(base + whole + markerLength, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            edit.setPosition(base + whole);
            edit.setPosition(base + whole + innerLength, QTextCursor::KeepAnchor);
            modifyCharFormats(edit, [&](QTextCharFormat &f) { setMark(f, mark, true); });
            cursor.setPosition(base + whole + innerLength);
            QTextCharFormat after = edit.charFormat();
            setMark(after, mark, false);
            m_pendingFormat = after;
        });
    }
    return false;
}

// ---- Painting, placeholders --------------------------------------------------------------------------

bool ScriptEditor::isEditorEmpty() const
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        if (!ScriptTextDocument::isEmptyBlock(block))
            return false;
    return true;
}

QTextBlock ScriptEditor::placeholderBlock() const
{
    if (isReadOnly())
        return {};
    const QTextBlock block = m_document->findBlock(textCursor().anchor());
    if (!block.isValid() || !blockContainers(block.blockFormat()).isEmpty())
        return {};
    const QString kind = ScriptTextDocument::kindOf(block);
    if (!isTextBlockType(kind.toStdString()) || !ScriptTextDocument::isEmptyBlock(block))
        return {};
    if (isElementType(kind))
        return block;
    // A paragraph shows its placeholder only as the first block of an otherwise empty document.
    if (kind == paragraphKind() && block == m_document->begin() && isEditorEmpty())
        return block;
    return {};
}

QString ScriptEditor::placeholderText(const QTextBlock &block) const
{
    return placeholderForElement(ScriptTextDocument::kindOf(block));
}

void ScriptEditor::paintEvent(QPaintEvent *event)
{
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (m_backgroundPainter) {
        QPainter painter(viewport());
        painter.translate(-offset);
        m_backgroundPainter(painter, event->rect().translated(offset));
    }
    QTextEdit::paintEvent(event);
    if (!m_foregroundPainters.empty()) {
        QPainter painter(viewport());
        painter.translate(-offset);
        for (const auto &paint : m_foregroundPainters)
            paint(painter, event->rect().translated(offset));
    }
    const QTextBlock block = placeholderBlock();
    if (!block.isValid())
        return;
    const QRectF column = placeholderColumn(block);
    if (column.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(placeholderFont(block));
    painter.setPen(QColor(0xad, 0xb5, 0xbd));
    painter.drawText(column.translated(-offset), placeholderFlags(block), placeholderText(block));
}

QFont ScriptEditor::placeholderFont(const QTextBlock &block) const
{
    QFont font = m_document->defaultFont();
    if (ScriptTextDocument::kindOf(block) == sceneKind())
        font.setBold(true);
    return font;
}

int ScriptEditor::placeholderFlags(const QTextBlock &block)
{
    const int align = (block.blockFormat().alignment() & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
    return align | Qt::AlignTop | Qt::TextWordWrap;
}

// The placeholder is drawn from the block's first line down, in the block's width.
QRectF ScriptEditor::placeholderColumn(const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextBlockFormat format = block.blockFormat();
    const QRectF bounds = m_document->documentLayout()->blockBoundingRect(block);
    const QPointF origin = layout->position() + QPointF(0, layout->lineAt(0).y());
    return QRectF(bounds.left() + format.leftMargin(), origin.y(),
                  bounds.width() - format.leftMargin() - format.rightMargin(), 10000);
}

QRect ScriptEditor::placeholderArea(const QTextBlock &block) const
{
    const QRectF column = placeholderColumn(block);
    if (column.isEmpty())
        return {};
    const QRectF drawn = QFontMetricsF(placeholderFont(block))
                             .boundingRect(column, placeholderFlags(block), placeholderText(block));
    // The text as drawn, in the column's width (glyphs may reach a pixel beyond their advance).
    return QRectF(column.left(), drawn.top(), column.width(), drawn.height()).toAlignedRect().adjusted(-2, -1, 2, 1);
}

// ---- Settings, external content ----------------------------------------------------------------------

void ScriptEditor::resizeEvent(QResizeEvent *event)
{
    // The page column keeps its width and stands in the middle of the view.
    const int scrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    const int side = std::max(0, (width() - scrollBar - lineWrapColumnOrWidth()) / 2);
    setViewportMargins(side, 0, side, 0);
    QTextEdit::resizeEvent(event);
}

void ScriptEditor::setFontPixelSize(int pixels)
{
    if (pixels <= 0)
        pixels = 16;
    QFont font = m_document->defaultFont();
    if (font.pixelSize() == pixels)
        return;
    font.setPixelSize(pixels);
    runDisplayChange([&] {
        m_document->setDefaultFont(font);
        setFont(font);
        m_document->setFontPixelSize(pixels);
        m_highlighter->rehighlight();
    });
}

void ScriptEditor::runDisplayChange(const std::function<void()> &change)
{
    const bool wasInStep = m_inStep;
    const bool wasChanged = m_changed;
    const int changedFrom = m_changedFrom;
    const int changedTo = m_changedTo;
    m_inStep = true;
    change();
    m_inStep = wasInStep;
    m_changed = wasChanged;
    // The layout repaints what a display change touches.
    m_changedFrom = changedFrom;
    m_changedTo = changedTo;
}

void ScriptEditor::setSpellcheckEnabled(bool enabled)
{
    m_spellcheck = enabled;
    setProperty("spellcheck", enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

void ScriptEditor::syncExternalContent(const Value &content)
{
    if (content.isMissing() || content.isNull() || (content.isString() && content.toStdString().empty()))
        return;
    if (content.isSameAs(m_lastReported))
        return;
    const Value held = currentDocument();
    const std::string heldJson = core::writeJson(held);
    const std::string given = content.isString() ? content.toStdString() : core::writeJson(content);
    if (given == heldJson)
        return;
    if (content.isString() && content.toQString() == writeScriptHtml(held))
        return;
    Value next;
    if (content.isString()) {
        next = readScriptHtml(content.toQString());
    } else if (auto read = readScriptDocument(content)) {
        next = *read;
    } else {
        platform::logError(QStringLiteral("The new script cannot be read; the editor keeps its content"));
        return;
    }
    runStep([&](QTextCursor &cursor) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, {}));
        const auto leavesDoc = next;
        m_document->insertScript(cursor, leavesDoc);
        // The first inserted block took the place of the cleared one; give it its own kind.
        const Value first = leavesDoc["content"].at(0);
        if (first.isObject() && !isContainerType(first["type"].toStdString())) {
            QTextCursor(m_document->begin()).setBlockFormat(m_document->blockFormatFor(
                first["type"].toQString(), first["attrs"], {}));
        }
        cursor.movePosition(QTextCursor::Start);
    });
}

// ---- Clipboard, menu, links ------------------------------------------------------------------------------

bool ScriptEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() || source->hasHtml();
}

QMimeData *ScriptEditor::createMimeDataFromSelection() const
{
    const Value selected = m_document->selectionToScript(textCursor());
    auto *data = new QMimeData;
    data->setHtml(writeScriptHtml(selected));
    data->setText(scriptPlainText(selected));
    return data;
}

void ScriptEditor::insertFromMimeData(const QMimeData *source)
{
    if (source->hasHtml())
        pasteText(source->html(), true);
    else if (source->hasText())
        pasteText(source->text(), false);
}

void ScriptEditor::pasteText(const QString &text, bool asMarkup)
{
    if (text.isEmpty())
        return;
    const bool inCode = ScriptTextDocument::kindOf(textCursor().block()) == QLatin1String(NodeType::codeBlock);
    if (asMarkup && !inCode) {
        const Value doc = readScriptHtml(text);
        runStep([&](QTextCursor &c) {
            if (c.hasSelection())
                c.removeSelectedText();
            leaveRuleForText(c, *m_document);
            m_document->insertScript(c, doc);
        });
        return;
    }
    if (!inCode) {
        const QTextCursor here = textCursor();
        const QString href = addressOf(text.trimmed());
        if (here.hasSelection() && !href.isEmpty()) {
            // One address pasted over a selection links the selected text.
            runStep([&](QTextCursor &c) { setLink(c, href); });
            return;
        }
        if (const auto list = numberedList(text)) {
            runStep([&](QTextCursor &c) {
                leaveRuleForText(c, *m_document);
                m_document->insertScript(c, *list);
            });
            return;
        }
    }
    runStep([&](QTextCursor &c) {
        if (c.hasSelection())
            c.removeSelectedText();
        leaveRuleForText(c, *m_document);
        const int from = c.position();
        QString plain = text;
        plain.replace(QLatin1String("\r\n"), QString(lineBreakChar));
        plain.replace(QLatin1Char('\n'), lineBreakChar);
        plain.replace(QLatin1Char('\r'), lineBreakChar);
        plain.replace(objectChar, QChar(0xFFFD));
        c.insertText(plain, inCode ? QTextCharFormat() : typingFormat(c));
        if (!inCode)
            linkAddresses(m_document, from, c.position());
    });
}

void ScriptEditor::copySelection()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const Value selected = m_document->selectionToScript(c);
        platform::copySelectionToClipboard(writeScriptHtml(selected), scriptPlainText(selected));
    }
    setFocus(Qt::OtherFocusReason);
    m_menu->closeMenu();
}

void ScriptEditor::pasteFromClipboard()
{
    [](QPointer<ScriptEditor> self) -> QCoro::Task<> {
        QString text;
        bool failed = false;
        try {
            text = co_await platform::readClipboardText();
        } catch (const std::exception &) {
            failed = true;
        }
        if (!self)
            co_return;
        if (failed) {
            platform::showAlert(QStringLiteral("Please grant clipboard permissions, or use Ctrl+V"));
            self->setFocus(Qt::OtherFocusReason);
            self->m_menu->closeMenu();
            co_return;
        }
        self->setFocus(Qt::OtherFocusReason);
        self->pasteText(text, looksLikeMarkup(text));
        self->m_menu->closeMenu();
    }(QPointer<ScriptEditor>(this));
}

void ScriptEditor::openContextMenuAt(const QPoint &windowPos)
{
    m_menu->openAt(windowPos);
}

void ScriptEditor::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    openContextMenuAt(window()->mapFromGlobal(event->globalPos()));
}

void ScriptEditor::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
}

void ScriptEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !isReadOnly() && !textCursor().hasSelection()) {
        const QString href = anchorAt(event->pos());
        if (!href.isEmpty()) {
            QTextEdit::mouseReleaseEvent(event);
            followLink(href);
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(event);
}

void ScriptEditor::followLink(const QString &href)
{
    [](QString url) -> QCoro::Task<> {
        try {
            co_await platform::runHostCommand(platform::Command::openExternalUrl, urlArguments(url));
        } catch (const std::exception &error) {
            platform::logError(QStringLiteral("Failed to open link: ") + QString::fromUtf8(error.what()));
        }
    }(href);
}

} // namespace rq::editor

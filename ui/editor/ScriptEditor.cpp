#include "ui/editor/ScriptEditor.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/EditingMarks.h"
#include "ui/editor/ListMarkers.h"
#include "ui/editor/ScreenplaySize.h"
#include "ui/editor/Placeholder.h"
#include "ui/editor/ScriptContextMenu.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptHighlighter.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/SpellChecker.h"
#include "ui/editor/StoredScript.h"
#include "ui/editor/UndoHistory.h"
#include "ui/platform/PageServices.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

QFont screenplayFont(int pixelSize)
{
    QFont font(QStringLiteral("Courier Prime"));
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("Courier Prime"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setPixelSize(pixelSize);
    font.setKerning(false);
    // Latin screenplay text needs no shaping: the layout of a long script costs far less without it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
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
    setProperty("class", "editor-content");
    createDocument(fontPixelSize > 0 ? fontPixelSize : 16);
    loadOpenedScript(openStoredScript(initialContent));
    setEditingBehaviour();
    m_history = new UndoHistory(*m_document, this);
    new ListMarkers(*this);
    new ScreenplaySize(*this);
    new EditingMarks(*this);
    connectChangeTracking();
    reportOpenedScript();
}

void ScriptEditor::createDocument(int fontPixelSize)
{
    m_document = new ScriptTextDocument(this);
    const QFont font = screenplayFont(fontPixelSize);
    m_document->setDefaultFont(font);
    // The widget's own font too: a text edit hands its font to its document whenever the style
    // sheet is applied, which would otherwise drop the screenplay size.
    setFont(font);
    m_document->setFontPixelSize(fontPixelSize);
    m_document->setDocumentMargin(sheetMargin);
    // The display layer formats every block once, before the document has a layout, so that the
    // opening costs one layout; its own delayed pass over the whole document is not needed.
    m_highlighter = new ScriptHighlighter(m_document);
    QCoreApplication::removePostedEvents(m_highlighter, QEvent::MetaCall);
    // Spelling marks come with the first formatting of the script, not in a second pass over it.
    installSpellChecking(*this);
}

void ScriptEditor::loadOpenedScript(const OpenedScript &opened)
{
    if (!opened.readable) {
        // The stored script stays untouched until the user edits: nothing is reported before.
        platform::logError(QStringLiteral("The stored script cannot be read (%1); showing an empty document").arg(opened.error));
        m_reporting = false;
    }
    // The wrapping is settled before the script is laid out, so that it is laid out once.
    QTextOption wrapping = m_document->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(wrapping);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(sheetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The display layer formats each block as the layout first reaches it, so that the opening
    // formats and lays out the pages in sight, and the rest follows in slices.
    m_document->setBlockFormatter([this](const QTextBlock &block) {
        runDisplayChange([&] { m_highlighter->rehighlightBlock(block); });
    });
    m_document->loadScript(opened.document);
    setDocument(m_document);
}

void ScriptEditor::setEditingBehaviour()
{
    setTabChangesFocus(false);
    setAcceptRichText(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setUndoRedoEnabled(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void ScriptEditor::connectChangeTracking()
{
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
}

void ScriptEditor::reportOpenedScript()
{
    // The first report hands the opened script to the project; the trailing paragraph follows as
    // the editor's first step of its own.
    if (m_reporting)
        reportContentChange(true);
    else
        m_lastReported = currentDocument(); // shown, never stored until it changes
    if (ScriptTextDocument::kindOf(m_document->lastBlock()) == paragraphKind())
        return;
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

ScriptEditor::~ScriptEditor()
{
    Q_EMIT closing();
    // The menu lives on the window, which may outlast the editor.
    delete m_menu.data();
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

void ScriptEditor::reportContentChange(bool initial)
{
    Value next = currentDocument();
    // Display changes (margins, the page frame) touch the text document but not the script.
    if (!initial && holdSameBlocks(next, m_lastReported))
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
    m_history->beginEdit(joinable);
    m_inStep = true;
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

// ---- Painting, placeholders --------------------------------------------------------------------------

QTextBlock ScriptEditor::placeholderBlock() const
{
    if (isReadOnly())
        return {};
    return editor::placeholderBlock(*m_document, textCursor().anchor());
}

QString ScriptEditor::placeholderText(const QTextBlock &block) const
{
    return editor::placeholderText(block);
}

QRect ScriptEditor::placeholderArea(const QTextBlock &block) const
{
    return editor::placeholderArea(*m_document, block);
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
    QPainter painter(viewport());
    paintPlaceholder(painter, *m_document, block, offset);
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
    if (content.isSameAs(m_lastReported))
        return;
    const std::optional<Value> next = changedStoredScript(content, currentDocument());
    if (!next)
        return;
    runStep([&](QTextCursor &cursor) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(m_document->blockFormatFor(paragraphKind(), {}, {}));
        // The first block takes the place of the cleared one with its own kind.
        m_document->insertScript(cursor, *next);
        cursor.movePosition(QTextCursor::Start);
    }, false);
}

} // namespace rq::editor

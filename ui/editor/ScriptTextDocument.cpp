/*
 * Holds a script as a QTextDocument and converts between it and the stored tree. loadScript and
 * insertScript flatten the tree into leaves, each a block node with the chain of lists, items and
 * quotations around it, and write one text block per leaf. The kind, heading level, code language
 * and containers go into block-format properties, marks into char formats, and each mention into
 * an object character. toScript and selectionToScript read the blocks back through buildBlockNode,
 * and assemble rebuilds the containers by matching container ids. Each block caches its node as
 * user data, which invalidateBlocks drops whenever contentsChange touches that block.
 */
#include "ui/editor/ScriptTextDocument.h"

#include "ui/editor/ScriptDocumentLayout.h"

#include "ui/core/Json.h"
#include "ui/script/ElementType.h"
#include "ui/editor/MentionLook.h"
#include "ui/script/ScriptDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextLength>

#include <algorithm>
#include <atomic>

namespace rq::editor {

using namespace script;

// The stored form of a block, kept with the block until the block changes.
class CachedBlockNode : public QTextBlockUserData
{
public:
    // The text block takes ownership of this object as its user data and deletes it when the user
    // data is replaced.
    CachedBlockNode(core::Value node, QList<Container> containers)
        : node(std::move(node)), containers(std::move(containers))
    {
    }
    // The block's node, either as buildBlockNode built it or as loaded when isKeptAsItIs accepted
    // it.
    core::Value node;
    // Containers from outermost to innermost, as blockContainers reads them from the block format.
    QList<Container> containers;
};

using core::Array;
using core::Members;
using core::Value;

namespace {

// Joins a container's id, type and attrs JSON into one string entry; blockContainers splits on it.
constexpr QChar separatorChar(0x1F);

// An invalid variant or JSON that fails to parse gives a null Value, so callers check isObject
// before using the result.
Value parseAttrs(const QVariant &json)
{
    if (!json.isValid())
        return {};
    try {
        return core::parseJson(json.toString().toStdString());
    } catch (const core::JsonParseError &) {
        return {};
    }
}

QString attrsText(const Value &attrs)
{
    return QString::fromStdString(core::writeJson(attrs));
}

using Leaf = std::pair<QList<Container>, Value>;

// containers is one stack shared by the whole recursion. A container pushes itself, passes its
// children down and pops itself, so each leaf gets a copy of the chain around it. Each container
// gets a fresh id, so two adjacent lists of the same type stay apart when assemble rebuilds them.
void flattenInto(const Value &node, QList<Container> &containers, std::vector<Leaf> &leaves)
{
    const std::string &type = node["type"].toStdString();
    if (isContainerType(type)) {
        containers.push_back({newContainerId(), QString::fromStdString(type), node["attrs"]});
        const auto &children = node["content"].items();
        // An empty container still needs a block in the text, so it gets an empty paragraph.
        if (children.empty())
            leaves.emplace_back(containers, makeNode(NodeType::paragraph));
        for (const Value &child : children)
            flattenInto(child, containers, leaves);
        containers.pop_back();
        return;
    }
    if (type == NodeType::text || type == NodeType::mention || type == NodeType::hardBreak) {
        // Inline content outside a block: give it a paragraph of its own.
        leaves.emplace_back(containers, makeNode(NodeType::paragraph, {}, Value::array({node})));
        return;
    }
    // The doc root is not a container: its children are flattened with no entry pushed.
    if (type == NodeType::doc) {
        for (const Value &child : node["content"].items())
            flattenInto(child, containers, leaves);
        return;
    }
    // Any other type, unknown ones included, becomes a block as it stands.
    leaves.emplace_back(containers, node);
}

std::vector<Leaf> flatten(const Value &document)
{
    std::vector<Leaf> leaves;
    QList<Container> containers;
    flattenInto(document, containers, leaves);
    // A text document always has at least one block, so an empty script loads as one empty
    // paragraph.
    if (leaves.empty())
        leaves.emplace_back(QList<Container>{}, makeNode(NodeType::paragraph));
    return leaves;
}


// Whether a block node is one whose stored form the text block gives back exactly as it is: a
// screenplay block or paragraph holding at most one text without marks, and no character that
// the text block keeps in another form (line breaks, the object character, surrogates).
bool isKeptAsItIs(const Value &node)
{
    // Relies on member order: type must come first and content, if present, second, so an attrs or
    // marks member rules the node out. Example:
    // {"type":"paragraph","content":[{"type":"text","text":"Hi"}]} passes. The same node with
    // marks on the text fails, because the text then has three members.
    const core::Members &members = node.members();
    if (members.empty() || members.size() > 2 || members[0].first != "type")
        return false;
    const QString kind = members[0].second.toQString();
    if (kind != QLatin1String(NodeType::paragraph) && !isElementType(kind))
        return false;
    if (members.size() == 1)
        return true;
    if (members[1].first != "content" || members[1].second.size() != 1)
        return false;
    const core::Members &text = members[1].second.items().front().members();
    if (text.size() != 2 || text[0].first != "type" || text[0].second.toStdString() != NodeType::text
        || text[1].first != "text" || !text[1].second.isString())
        return false;
    const std::string &chars = text[1].second.toStdString();
    // The search runs on the text's UTF-8 bytes; a match sends the block down the path that builds
    // its node again.
    return chars.find_first_of("\r\n\xED") == std::string::npos && chars.find("\xE2\x80\xA8") == std::string::npos
           && chars.find("\xEF\xBF\xBC") == std::string::npos;
}

// Scales by the pixel size: em(1.5, 16) is 24.
qreal em(qreal value, int px)
{
    return value * px;
}

} // namespace

// CRLF is replaced first so it becomes one break, not two: "a\r\nb" gives a, one lineBreakChar, b.
// Object characters in the text become the replacement character, which keeps objectChar for the
// mentions insertInline writes.
QString blockTextFrom(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(lineBreakChar));
    text.replace(QLatin1Char('\r'), lineBreakChar);
    text.replace(QLatin1Char('\n'), lineBreakChar);
    text.replace(objectChar, QChar(0xFFFD));
    return text;
}

// Scales the pixel size per level and rounds to the nearest pixel. At 16 px, level 2 gives 16 ×
// 1.5 + 0.5 = 24.5, so 24, and level 5 gives 13.28 + 0.5, so 13. Levels outside 1 to 6 use the
// nearest one.
int headingPixelSize(int level, int pixels)
{
    static constexpr double scale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    return int(pixels * scale[std::clamp(level, 1, 6) - 1] + 0.5);
}

// Each entry is an id, a type and optional attrs JSON joined by separatorChar. Entries with fewer
// than two parts are skipped, and missing or unparsable attrs give a null Value.
QList<Container> blockContainers(const QTextBlockFormat &format)
{
    QList<Container> containers;
    if (!format.hasProperty(ContainersProperty))
        return containers;
    const QStringList entries = format.property(ContainersProperty).toStringList();
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(separatorChar);
        if (parts.size() < 2)
            continue;
        containers.push_back({parts.at(0), parts.at(1), parts.size() > 2 ? parseAttrs(parts.at(2)) : Value()});
    }
    return containers;
}

// An empty chain removes the property altogether, so blocks outside containers carry none and
// compare equal to freshly built formats. Attrs are written only when they are an object.
void setBlockContainers(QTextBlockFormat &format, const QList<Container> &containers)
{
    if (containers.isEmpty()) {
        format.clearProperty(ContainersProperty);
        return;
    }
    QStringList entries;
    for (const Container &c : containers) {
        QString entry = c.id + separatorChar + c.type;
        if (c.attrs.isObject())
            entry += separatorChar + attrsText(c.attrs);
        entries << entry;
    }
    format.setProperty(ContainersProperty, entries);
}

// A counter shared by the whole process, starting at 1. Ids only have to differ, because assemble
// compares them to tell whether neighbouring blocks share a container.
QString newContainerId()
{
    static std::atomic<quint64> next{1};
    return QString::number(next++);
}

// Every content change goes to invalidateBlocks, so no block keeps a cached node for text it no
// longer holds.
ScriptTextDocument::ScriptTextDocument(QObject *parent) : QTextDocument(parent)
{
    setUndoRedoEnabled(true);
    connect(this, &QTextDocument::contentsChange, this, &ScriptTextDocument::invalidateBlocks);
}

// Clears the cached node of every block from the one before the change through the block holding
// the end of the added text, and of the block after that. With charsAdded 0, only the block at the
// position and its two neighbours are cleared.
void ScriptTextDocument::invalidateBlocks(int position, int charsRemoved, int charsAdded)
{
    QTextBlock block = findBlock(position);
    const QTextBlock last = findBlock(position + std::max(charsAdded, 0));
    // A change at a block's start may have joined it with the one before.
    if (block.previous().isValid())
        block = block.previous();
    while (block.isValid()) {
        block.setUserData(nullptr);
        if (block == last)
            break;
        block = block.next();
    }
    if (last.next().isValid())
        last.next().setUserData(nullptr);
    Q_UNUSED(charsRemoved);
}

// A block without a kind counts as a paragraph.
QString ScriptTextDocument::kindOf(const QTextBlock &block)
{
    const QString kind = block.blockFormat().property(KindProperty).toString();
    return kind.isEmpty() ? QString::fromLatin1(NodeType::paragraph) : kind;
}

// Builds the whole format from the kind, the attrs, the containers and m_fontPixelSize, so
// restyleAllBlocks can rebuild any block's format from its properties alone.
QTextBlockFormat ScriptTextDocument::blockFormatFor(const QString &kind, const Value &attrs,
                                                    const QList<Container> &containers) const
{
    QTextBlockFormat f;
    f.setProperty(KindProperty, kind);
    const int px = m_fontPixelSize;
    // Lists and quotations are not indented: list items stand in the text column and their markers
    // hang to the left of it.
    qreal left = 0;
    qreal right = 0;
    qreal top = 0;
    qreal bottom = 0;
    constexpr qreal column = textColumnWidth;
    // The line box follows the block's text size, not the font's own line spacing.
    qreal textSize = px;
    if (kind == QLatin1String(NodeType::heading)) {
        // A missing level counts as 1. The property keeps the level as given, while the text size
        // uses it clamped through headingPixelSize.
        const double level = attrs["level"].isNumber() ? attrs["level"].toNumber() : 1.0;
        f.setProperty(HeadingLevelProperty, level);
        textSize = headingPixelSize(int(level), px);
    } else if (kind == QLatin1String(NodeType::codeBlock)) {
        if (attrs["language"].isString())
            f.setProperty(CodeLanguageProperty, attrs["language"].toQString());
        f.setNonBreakableLines(false);
    } else if (kind == QLatin1String(NodeType::paragraph)) {
        bottom = em(1, px);
    } else if (kind == QLatin1String(NodeType::horizontalRule)) {
        // A horizontal rule is drawn as the block's trailing ruler across the full width.
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    } else if (const auto element = elementTypeFromName(kind)) {
        switch (*element) {
        case ElementType::SceneHeading: top = em(2, px); bottom = em(1, px); break;
        case ElementType::Action: top = em(1, px); bottom = em(1, px); break;
        case ElementType::Character:
            // The right margin is whatever remains of the column after the left margin and the
            // text width. For Character, 0.20 + 0.60 of the column leave 0.20 on the right.
            top = em(1.5, px); left += column * 0.20; right = column - column * 0.20 - column * 0.60; break;
        case ElementType::Dialogue:
            // Dialogue: 0.10 on the left and 0.70 of text leave 0.20 on the right.
            bottom = em(1, px); left += column * 0.10; right = column - column * 0.10 - column * 0.70; break;
        case ElementType::Parenthetical:
            // Parenthetical: 0.15 on the left and 0.65 of text leave 0.20 on the right.
            left += column * 0.15; right = column - column * 0.15 - column * 0.65; break;
        case ElementType::Transition:
            top = em(1.5, px); bottom = em(1.5, px); f.setAlignment(Qt::AlignRight); break;
        case ElementType::Shot: break;
        }
    }
    f.setTopMargin(top);
    f.setBottomMargin(bottom);
    f.setLeftMargin(left);
    f.setRightMargin(right);
    // Fixed height of lineHeightFactor times the block's text size: a level-1 heading at 16 px
    // gets 32 × lineHeightFactor.
    f.setLineHeight(lineHeightFactor * textSize, QTextBlockFormat::FixedHeight);
    // A set direction spares the layout a scan of the block's text whenever it moves the block.
    f.setLayoutDirection(Qt::LeftToRight);
    setBlockContainers(f, containers);
    return f;
}

// The kind's defaults are merged with the given attrs when both are objects. The block keeps its
// containers, and the format is set through a cursor made at the block.
void ScriptTextDocument::setKind(QTextCursor &cursor, const QTextBlock &block, const QString &kind,
                                 const Value &attrs) const
{
    Value fullAttrs = defaultNodeAttrs(kind.toStdString());
    if (fullAttrs.isObject() && attrs.isObject())
        fullAttrs = fullAttrs.merged(attrs);
    QTextCursor c(block);
    c.setBlockFormat(blockFormatFor(kind, fullAttrs, blockContainers(block.blockFormat())));
    Q_UNUSED(cursor);
}

// Undo is switched off around the restyle so it leaves no undo step, then set back to its previous
// setting.
void ScriptTextDocument::restyleAllBlocks()
{
    const bool undo = isUndoRedoEnabled();
    setUndoRedoEnabled(false);
    QTextCursor cursor(this);
    // One edit: the layout follows once, not after every block.
    cursor.beginEditBlock();
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat old = block.blockFormat();
        Value attrs;
        // Heading level and code language are read back from the old format's properties, because
        // blockFormatFor takes them as attrs.
        if (old.hasProperty(HeadingLevelProperty))
            attrs = Value::object({{"level", old.property(HeadingLevelProperty).toDouble()}});
        else if (kindOf(block) == QLatin1String(NodeType::codeBlock))
            attrs = Value::object({{"language", old.hasProperty(CodeLanguageProperty)
                                                    ? Value(old.property(CodeLanguageProperty).toString())
                                                    : Value(nullptr)}});
        const QTextBlockFormat next = blockFormatFor(kindOf(block), attrs, blockContainers(old));
        // Only formats that actually change are written.
        if (next != old) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(next);
        }
    }
    cursor.endEditBlock();
    setUndoRedoEnabled(undo);
}

void ScriptTextDocument::setFontPixelSize(int pixels)
{
    // An unchanged size skips the restyle.
    if (pixels == m_fontPixelSize)
        return;
    m_fontPixelSize = pixels;
    restyleAllBlocks();
}

// A code mark excludes every other mark: its format carries only MarkCodeProperty and a
// fixed-pitch font, so marksOf gives back code alone.
QTextCharFormat ScriptTextDocument::charFormatForMarks(const Value &marks)
{
    QTextCharFormat f;
    bool code = false;
    for (const Value &mark : marks.items())
        if (mark["type"].toStdString() == MarkType::code)
            code = true;
    if (code) {
        f.setProperty(MarkCodeProperty, true);
        f.setFontFixedPitch(true);
        return f;
    }
    for (const Value &mark : marks.items()) {
        const std::string &type = mark["type"].toStdString();
        if (type == MarkType::bold) {
            f.setFontWeight(QFont::Bold);
        } else if (type == MarkType::italic) {
            f.setFontItalic(true);
        } else if (type == MarkType::strike) {
            f.setFontStrikeOut(true);
        } else if (type == MarkType::underline) {
            f.setFontUnderline(true);
        } else if (type == MarkType::link) {
            // A rejected href becomes an empty anchor href, while the full attrs are kept as JSON
            // in LinkAttrsProperty for marksOf.
            const QString href = mark["attrs"]["href"].toQString();
            f.setAnchor(true);
            f.setAnchorHref(isAllowedLinkAddress(href) ? href : QString());
            f.setProperty(LinkAttrsProperty, attrsText(mark["attrs"]));
            f.setForeground(QColor(0x25, 0x63, 0xeb));
        }
    }
    return f;
}

// The inverse of charFormatForMarks, always in the order link, bold, italic, strike, underline,
// whatever order the marks had. Unmarked text gives a null Value rather than an empty array, so it
// compares equal to the null that buildBlockNode starts with.
Value ScriptTextDocument::marksOf(const QTextCharFormat &f)
{
    if (f.boolProperty(MarkCodeProperty))
        return Value::array({makeMark(MarkType::code)});
    Array marks;
    if (f.hasProperty(LinkAttrsProperty)) {
        Value attrs = parseAttrs(f.property(LinkAttrsProperty));
        if (attrs.isObject())
            marks.push_back(makeMark(MarkType::link, attrs));
    }
    // Any weight from DemiBold up reads as bold.
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold)
        marks.push_back(makeMark(MarkType::bold));
    if (f.fontItalic())
        marks.push_back(makeMark(MarkType::italic));
    if (f.fontStrikeOut())
        marks.push_back(makeMark(MarkType::strike));
    if (f.fontUnderline())
        marks.push_back(makeMark(MarkType::underline));
    if (marks.empty())
        return {};
    return Value(std::move(marks));
}

// Keeps the marks' format and adds the object type that the layout's mention handler is registered
// for, with the attrs as JSON.
QTextCharFormat ScriptTextDocument::mentionFormat(const Value &attrs, const QTextCharFormat &marksFormat)
{
    QTextCharFormat f = marksFormat;
    f.setObjectType(MentionObjectType);
    f.setProperty(MentionAttrsProperty, attrsText(attrs));
    return f;
}

// Missing or unparsable attrs fall back to the mention defaults.
Value ScriptTextDocument::mentionAttrsOf(const QTextCharFormat &format)
{
    Value attrs = parseAttrs(format.property(MentionAttrsProperty));
    return attrs.isObject() ? attrs : defaultNodeAttrs(NodeType::mention);
}

bool ScriptTextDocument::isMention(const QTextCharFormat &format)
{
    return format.objectType() == MentionObjectType;
}

// Leaves out mentions and hard breaks, so a line holding only those has no characters.
QString ScriptTextDocument::blockCharacters(const QTextBlock &block)
{
    QString text = block.text();
    text.remove(objectChar);
    text.remove(lineBreakChar);
    return text;
}

Value ScriptTextDocument::blockNode(const QTextBlock &block) const
{
    return cachedBlock(block).node;
}

// Builds the node and container chain on first use and attaches them to the block, where they stay
// until invalidateBlocks clears them. The returned reference lasts only that long. length() - 1
// leaves out the block separator.
const CachedBlockNode &ScriptTextDocument::cachedBlock(const QTextBlock &block) const
{
    if (auto *cached = static_cast<CachedBlockNode *>(block.userData()))
        return *cached;
    const QTextBlockFormat format = block.blockFormat();
    auto *made = new CachedBlockNode(buildBlockNode(block, 0, block.length() - 1),
                                     format.hasProperty(ContainersProperty) ? blockContainers(format)
                                                                            : QList<Container>{});
    // setUserData is not const, hence the cast; the block is only a handle into the document.
    const_cast<QTextBlock &>(block).setUserData(made);
    return *made;
}

// Builds the node for the characters [from, to) of the block, counted from its start. Adjacent
// fragments with equal marks merge into one text node, because pending is flushed only when the
// marks change: bold "ab" then bold "cd" give one text "abcd".
Value ScriptTextDocument::buildBlockNode(const QTextBlock &block, int from, int to) const
{
    const QString kind = kindOf(block);
    const std::string type = kind.toStdString();
    const QTextBlockFormat format = block.blockFormat();
    Value attrs;
    if (type == NodeType::heading) {
        attrs = Value::object({{"level", format.hasProperty(HeadingLevelProperty)
                                             ? format.property(HeadingLevelProperty).toDouble()
                                             : 1.0}});
    } else if (type == NodeType::codeBlock) {
        attrs = Value::object({{"language", format.hasProperty(CodeLanguageProperty)
                                                ? Value(format.property(CodeLanguageProperty).toString())
                                                : Value(nullptr)}});
    }
    // A horizontal rule has no content and no attrs.
    if (type == NodeType::horizontalRule)
        return makeNode(type);
    const bool inCode = type == NodeType::codeBlock;

    Array content;
    QString pending;
    Value pendingMarks;
    auto flush = [&] {
        if (!pending.isEmpty())
            content.push_back(makeText(pending.toStdString(), pendingMarks));
        pending.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        // Fragments wholly outside the range are skipped; the rest are clipped to it below.
        if (end <= from || start >= to)
            continue;
        const QString text = fragment.text();
        const QTextCharFormat cf = fragment.charFormat();
        const bool mention = isMention(cf);
        // Code blocks ignore marks, so their text stays one unmarked run.
        const Value marks = inCode ? Value() : marksOf(cf);
        if (!(marks == pendingMarks))
            flush();
        pendingMarks = marks;
        int runStart = std::max(from - start, 0);
        const int runEnd = std::min(to - start, int(text.size()));
        for (int i = runStart; i < runEnd; ++i) {
            const QChar c = text.at(i);
            // Each mention's object character becomes its own mention node carrying the fragment's
            // marks; inside code it stays a plain character.
            if (c == objectChar && mention && !inCode) {
                pending += text.mid(runStart, i - runStart);
                flush();
                Members node;
                node.emplace_back("type", Value(NodeType::mention));
                node.emplace_back("attrs", mentionAttrsOf(cf));
                if (marks.isArray())
                    node.emplace_back("marks", marks);
                content.push_back(Value(std::move(node)));
                runStart = i + 1;
            } else if (c == lineBreakChar) {
                pending += text.mid(runStart, i - runStart);
                if (inCode) {
                    pending += QLatin1Char('\n');
                } else {
                    flush();
                    Members node;
                    node.emplace_back("type", Value(NodeType::hardBreak));
                    if (marks.isArray())
                        node.emplace_back("marks", marks);
                    content.push_back(Value(std::move(node)));
                }
                runStart = i + 1;
            }
        }
        pending += text.mid(runStart, runEnd - runStart);
    }
    flush();
    // A block with nothing in it gets a null content.
    return makeNode(type, attrs, content.empty() ? Value() : Value(std::move(content)));
}

// Rebuilds the containers from flat leaves using a stack of open ones. For each leaf, the longest
// prefix of its chain whose ids match the stack stays open. Deeper containers are closed into
// their parents, and the rest of the chain is opened. Example: leaves A in [L, I1] and B in [L,
// I2] share L, so I1 closes into L's children and I2 opens for B.
Value ScriptTextDocument::assemble(const std::vector<Leaf> &leaves) const
{
    struct Open
    {
        Container container;
        Array children;
    };
    std::vector<Open> stack;
    Array root;
    root.reserve(leaves.size());
    auto close = [&] {
        Open top = std::move(stack.back());
        stack.pop_back();
        const std::string type = top.container.type.toStdString();
        Value attrs;
        const Value defaults = defaultNodeAttrs(type);
        if (defaults.isObject())
            attrs = top.container.attrs.isObject() ? defaults.merged(top.container.attrs) : defaults;
        Value node = makeNode(type, attrs, Value(std::move(top.children)));
        (stack.empty() ? root : stack.back().children).push_back(std::move(node));
    };
    for (const auto &[containers, node] : leaves) {
        std::size_t common = 0;
        while (common < stack.size() && common < std::size_t(containers.size())
               && stack[common].container.id == containers[common].id)
            ++common;
        while (stack.size() > common)
            close();
        for (std::size_t i = common; i < std::size_t(containers.size()); ++i)
            stack.push_back({containers[i], {}});
        (stack.empty() ? root : stack.back().children).push_back(node);
    }
    // Containers still open after the last leaf are closed, innermost first.
    while (!stack.empty())
        close();
    return makeNode(NodeType::doc, {}, Value(std::move(root)));
}

Value ScriptTextDocument::toScript() const
{
    // A script without quotations and lists is the stored forms of its blocks in a row: they go
    // straight into the content, without the container pass.
    Array root;
    root.reserve(blockCount());
    QTextBlock block = begin();
    for (; block.isValid(); block = block.next()) {
        const CachedBlockNode &cached = cachedBlock(block);
        // The first block with containers ends the direct path; the nodes gathered so far become
        // container-less leaves ahead of the rest.
        if (!cached.containers.isEmpty())
            break;
        root.push_back(cached.node);
    }
    if (!block.isValid())
        return makeNode(NodeType::doc, {}, Value(std::move(root)));
    std::vector<Leaf> leaves;
    leaves.reserve(blockCount());
    for (const Value &node : root)
        leaves.emplace_back(QList<Container>{}, node);
    for (; block.isValid(); block = block.next()) {
        const CachedBlockNode &cached = cachedBlock(block);
        leaves.emplace_back(cached.containers, cached.node);
    }
    return assemble(leaves);
}

// An empty selection gives an empty doc. Each block that meets the selection gives the node of its
// clipped range with its own containers, and assemble puts them back together.
Value ScriptTextDocument::selectionToScript(const QTextCursor &cursor) const
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (start == end)
        return makeNode(NodeType::doc);
    std::vector<Leaf> leaves;
    for (QTextBlock block = findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        // A block whose text ends before the selection starts adds nothing.
        if (block.position() + block.length() - 1 < start)
            continue;
        leaves.emplace_back(blockContainers(block.blockFormat()), buildBlockNode(block, from, to));
    }
    return assemble(leaves);
}

// Writes the block's inline children at the cursor. Text goes through blockTextFrom, so its line
// breaks stay inside the block. In code, marks are dropped and a mention becomes its display text.
// Other node types are skipped.
void ScriptTextDocument::insertInline(QTextCursor &cursor, const Value &block, bool inCode) const
{
    for (const Value &child : block["content"].items()) {
        const std::string &type = child["type"].toStdString();
        const QTextCharFormat marks = inCode ? QTextCharFormat() : charFormatForMarks(child["marks"]);
        if (type == NodeType::text) {
            cursor.insertText(blockTextFrom(child["text"].toQString()), marks);
        } else if (type == NodeType::mention) {
            if (inCode)
                cursor.insertText(mentionDisplayText(child["attrs"]), marks);
            else
                cursor.insertText(QString(objectChar), mentionFormat(child["attrs"], marks));
        } else if (type == NodeType::hardBreak) {
            cursor.insertText(QString(lineBreakChar), marks);
        }
    }
}

// Replaces the whole content with the script; loading with undo off leaves no undo step for it.
// beforeLayout runs after the blocks are in and before a layout is first made.
void ScriptTextDocument::loadScript(const Value &document, const std::function<void()> &beforeLayout)
{
    setUndoRedoEnabled(false);
    clear();
    QTextCursor cursor(this);
    // One edit: the cursor does not measure its place after every insertion, and the document
    // closes one change instead of one per block.
    cursor.beginEditBlock();
    bool first = true;
    const std::vector<Leaf> leaves = flatten(document);
    // Outside lists and quotations, the blocks of one kind share one format (only headings and code
    // blocks take theirs from their attributes): it is worked out once for each kind.
    QHash<QString, QTextBlockFormat> formatOfKind;
    // Only containers, heading levels and code languages make formats differ from block to block;
    // every other kind reuses the first format worked out for it.
    auto formatFor = [&](const QString &kind, const Value &attrs, const QList<Container> &containers) {
        if (!containers.isEmpty() || kind == QLatin1String(NodeType::heading)
            || kind == QLatin1String(NodeType::codeBlock))
            return blockFormatFor(kind, attrs, containers);
        auto known = formatOfKind.constFind(kind);
        if (known == formatOfKind.cend())
            known = formatOfKind.insert(kind, blockFormatFor(kind, attrs, containers));
        return *known;
    };
    for (const auto &[containers, node] : leaves) {
        const QString kind = node["type"].toQString();
        const QTextBlockFormat format = formatFor(kind, node["attrs"], containers);
        // The cleared document already has one block, which the first leaf takes over; each later
        // leaf opens a new block.
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(QTextCharFormat());
            first = false;
        } else {
            cursor.insertBlock(format, QTextCharFormat());
        }
        insertInline(cursor, node, kind == QLatin1String(NodeType::codeBlock));
    }
    cursor.endEditBlock();
    setUndoRedoEnabled(true);
    if (beforeLayout)
        beforeLayout();
    // The document reports its changes only once it has a layout, and the block cache depends on
    // them; made after loading, the layout does not follow every inserted block.
    if (!m_layout) {
        m_layout = new ScriptDocumentLayout(this, textColumnWidth);
        m_layout->setBlockFormatter(m_formatBlock);
        // Mentions are measured as the lines are first broken.
        m_layout->registerHandler(MentionObjectType, new MentionLook(m_layout));
        // The new layout announces the whole document as changed; the display layer would format
        // every block at once on that signal, where the layout formats each as it reaches it.
        const QSignalBlocker quiet(this);
        setDocumentLayout(m_layout);
    }
    // A block's stored form is the node it was made from: the first report of a long script does
    // not build every block again. (Set once the blocks are in and laid out: a change clears the
    // stored forms of the blocks it touches.)
    QTextBlock block = begin();
    // Blocks and leaves are walked in step, one block per leaf, because insertInline never adds a
    // block. Only blocks outside containers that isKeptAsItIs accepts get the loaded node; the
    // rest are built on first use.
    for (const auto &[containers, node] : leaves) {
        if (!block.isValid())
            break;
        if (containers.isEmpty() && isKeptAsItIs(node))
            block.setUserData(new CachedBlockNode(node, {}));
        block = block.next();
    }
}

namespace {

// Whether a block is the first of its list item.
bool beginsListItem(const QTextBlock &block)
{
    // The block before belongs to the same item when any of its containers has that item's id; the
    // document's first block always begins its item.
    const QList<Container> containers = blockContainers(block.blockFormat());
    if (containers.isEmpty() || containers.last().type != QLatin1String(NodeType::listItem))
        return false;
    const QTextBlock before = block.previous();
    if (!before.isValid())
        return true;
    const QList<Container> outer = blockContainers(before.blockFormat());
    return std::none_of(outer.begin(), outer.end(), [&](const Container &c) { return c.id == containers.last().id; });
}

// Whether the first block pasted into `block` joins it as inline content. A line that holds text
// keeps its kind, as in any rich-text editor; so does the empty first line of a list item, which
// stays a paragraph. A block pasted into any other empty line takes its place with its own kind.
bool joinsLineAt(const QTextBlock &block, const QString &kind, const QList<Container> &containers)
{
    // kind and containers belong to the pasted block, not the line. Example: a pasted block of a
    // text kind other than paragraph, dropped on the empty first line of a list item, joins it as
    // inline content, so the line stays a paragraph.
    if (!isTextBlockType(kind.toStdString()) || !containers.isEmpty())
        return false;
    return !ScriptTextDocument::isEmptyBlock(block)
           || (kind != QLatin1String(NodeType::paragraph) && beginsListItem(block));
}

} // namespace

// Pasted containers open inside the cursor block's containers (here + containers), so a pasted
// list nests in the current one. flatten gives the pasted containers new ids, so they never merge
// with existing ones. The first leaf joins the current line, takes over an empty one, or opens a
// block; each later leaf opens a block.
void ScriptTextDocument::insertScript(QTextCursor &cursor, const Value &document)
{
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const std::vector<Leaf> leaves = flatten(document);
    const QList<Container> here = blockContainers(cursor.block().blockFormat());
    bool first = true;
    for (const auto &[containers, node] : leaves) {
        const QString kind = node["type"].toQString();
        const bool inCode = kind == QLatin1String(NodeType::codeBlock);
        if (first && joinsLineAt(cursor.block(), kind, containers)) {
            // Whether the text counts as code follows the line it joins, not the pasted kind, so
            // text joined into a code block loses its marks.
            insertInline(cursor, node, kindOf(cursor.block()) == QLatin1String(NodeType::codeBlock));
        } else if (first && isEmptyBlock(cursor.block())) {
            cursor.setBlockFormat(blockFormatFor(kind, node["attrs"], here + containers));
            insertInline(cursor, node, inCode);
        } else {
            // insertBlock splits the line at the cursor, so text after the cursor moves along into
            // each new block and ends up after the last pasted block's content.
            cursor.insertBlock(blockFormatFor(kind, node["attrs"], here + containers), QTextCharFormat());
            insertInline(cursor, node, inCode);
        }
        first = false;
    }
}

} // namespace rq::editor

#include "ui/editor/ScriptHtml.h"

#include "ui/script/ElementType.h"
#include "ui/editor/HtmlNesting.h"
#include "ui/script/ScriptDocument.h"

#include <QRegularExpression>
#include <QStringList>

#include <gumbo.h>

#include <algorithm>
#include <cstring>

namespace rq::editor {

using namespace script;

using core::Array;
using core::Value;

namespace {

// Markup is read to this depth of nesting. The parser could otherwise be given trees deep enough to
// exhaust its time and the reader's stack; no document a person writes or pastes comes near it.
constexpr int maxMarkupDepth = 512;
// The tree the parser builds from such markup can be somewhat deeper than the markup; the reader
// leaves out anything below this.
constexpr int maxTreeDepth = 4 * maxMarkupDepth;
// Quotations, lists and list items are read to this depth: the document's HTML form, one element
// for each of them, then stays well within the depth of markup that is read.
constexpr int maxContainerDepth = maxMarkupDepth / 4;

// Control characters have no place in a script: all but the tab and the line break are left out of
// what the markup brings.
bool isDroppedControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
}

QString withoutControls(QString text)
{
    text.removeIf(isDroppedControl);
    return text;
}

QString attribute(const GumboElement &element, const char *name, bool *present = nullptr)
{
    const GumboAttribute *attr = gumbo_get_attribute(&element.attributes, name);
    if (present)
        *present = attr != nullptr;
    return attr ? withoutControls(QString::fromUtf8(attr->value)) : QString();
}

QString tagName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, int(piece.length)).toLower();
}

// How white space in text is shown, by the CSS white-space property: collapsed (normal, nowrap),
// kept (pre, pre-wrap, break-spaces), or collapsed but with its line breaks kept (pre-line).
enum class Spaces
{
    collapse,
    keep,
    keepLineBreaks,
};

// The active marks, kept in the order in which a text node lists them, and the white-space rule,
// which elements inherit in the same way.
struct Marks
{
    Array list;
    Spaces spaces = Spaces::collapse;

    bool has(const char *type) const
    {
        return std::any_of(list.begin(), list.end(), [&](const Value &m) { return m["type"].toStdString() == type; });
    }
    Marks with(const char *type, Value attrs = {}) const
    {
        if (has(MarkType::code) || has(type))
            return *this;
        Marks next = *this;
        if (std::strcmp(type, MarkType::code) == 0) {
            next.list = {makeMark(MarkType::code)};
            return next;
        }
        next.list.push_back(makeMark(type, std::move(attrs)));
        auto rank = [](const Value &m) {
            const std::string &t = m["type"].toStdString();
            for (int i = 0; i < int(std::size(markOrder)); ++i)
                if (t == markOrder[i])
                    return i;
            return 99;
        };
        std::stable_sort(next.list.begin(), next.list.end(),
                         [&](const Value &a, const Value &b) { return rank(a) < rank(b); });
        return next;
    }
    Marks without(const char *type) const
    {
        Marks next = *this;
        next.list.erase(std::remove_if(next.list.begin(), next.list.end(),
                                       [&](const Value &m) { return m["type"].toStdString() == type; }),
                        next.list.end());
        return next;
    }
    Value value() const { return list.empty() ? Value() : Value(list); }
};

Marks marksFromStyle(const QString &style, Marks marks)
{
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed().toLower();
        if (property == QLatin1String("font-weight")) {
            bool numeric = false;
            const int weight = value.toInt(&numeric);
            // A normal weight set on an element undoes the bold of its own tag or of its parents
            // (word processors wrap whole pastes in a bold element of normal weight).
            if (value == QLatin1String("bold") || value == QLatin1String("bolder") || (numeric && weight >= 500))
                marks = marks.with(MarkType::bold);
            else if (value == QLatin1String("normal") || value == QLatin1String("lighter") || (numeric && weight < 500))
                marks = marks.without(MarkType::bold);
        } else if (property == QLatin1String("font-style")) {
            if (value == QLatin1String("italic"))
                marks = marks.with(MarkType::italic);
            else if (value == QLatin1String("normal"))
                marks = marks.without(MarkType::italic);
        } else if (property == QLatin1String("text-decoration") || property == QLatin1String("text-decoration-line")) {
            if (value.contains(QLatin1String("line-through")))
                marks = marks.with(MarkType::strike);
            if (value.contains(QLatin1String("underline")))
                marks = marks.with(MarkType::underline);
        } else if (property == QLatin1String("white-space")) {
            if (value == QLatin1String("pre") || value == QLatin1String("pre-wrap") || value == QLatin1String("break-spaces"))
                marks.spaces = Spaces::keep;
            else if (value == QLatin1String("pre-line"))
                marks.spaces = Spaces::keepLineBreaks;
            else if (value == QLatin1String("normal") || value == QLatin1String("nowrap"))
                marks.spaces = Spaces::collapse;
        }
    }
    return marks;
}

Marks styledMarks(const GumboElement &element, Marks marks)
{
    bool hasStyle = false;
    const QString style = attribute(element, "style", &hasStyle);
    return hasStyle ? marksFromStyle(style, marks) : marks;
}

Marks marksOfElement(const GumboElement &element, const QString &tag, Marks marks)
{
    if (tag == QLatin1String("strong") || tag == QLatin1String("b"))
        marks = marks.with(MarkType::bold);
    else if (tag == QLatin1String("em") || tag == QLatin1String("i"))
        marks = marks.with(MarkType::italic);
    else if (tag == QLatin1String("s") || tag == QLatin1String("del") || tag == QLatin1String("strike"))
        marks = marks.with(MarkType::strike);
    else if (tag == QLatin1String("u"))
        marks = marks.with(MarkType::underline);
    else if (tag == QLatin1String("code"))
        marks = marks.with(MarkType::code);
    else if (tag == QLatin1String("pre"))
        marks.spaces = Spaces::keep;
    else if (tag == QLatin1String("a")) {
        bool hasHref = false;
        const QString href = attribute(element, "href", &hasHref);
        if (hasHref && isAllowedLinkAddress(href)) {
            core::Members attrs;
            const Value defaults = defaultLinkAttrs();
            for (const auto &member : defaults.members()) {
                bool present = false;
                const QString given = attribute(element, member.first.c_str(), &present);
                attrs.emplace_back(member.first, present ? Value(given) : member.second);
            }
            marks = marks.with(MarkType::link, Value(std::move(attrs)));
        }
    }
    return styledMarks(element, marks);
}

bool isIndentation(const char *text)
{
    // A line break alone, or followed by two white-space characters: the indentation of markup.
    const std::size_t n = std::strlen(text);
    if (n == 1)
        return text[0] == '\n';
    return n == 3 && text[0] == '\n' && std::isspace((unsigned char)text[1]) && std::isspace((unsigned char)text[2]);
}

bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f');
}

// Every run of white space becomes one space, as HTML shows text.
QString collapseWhitespace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (QChar c : text) {
        if (isHtmlSpace(c)) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
        } else if (!isDroppedControl(c)) {
            out += c;
            inRun = false;
        }
    }
    return out;
}

// One inline node as read, with whether its spaces may still collapse with its neighbours'.
struct Piece
{
    Value node;
    bool collapsible = false;
};
using Pieces = std::vector<Piece>;

bool isText(const Value &node)
{
    return node["type"].toStdString() == NodeType::text;
}

// The white space that HTML does not show, across the boundaries of inline elements: a collapsible
// space at the start of a line (a block's start, or after a line break) or after another collapsible
// space, and one at the end of a line (a block's end, or before a line break).
void collapseAcrossElements(Pieces &pieces)
{
    Pieces kept;
    auto dropTrailingSpace = [&kept] {
        if (kept.empty() || !kept.back().collapsible)
            return;
        const QString text = kept.back().node["text"].toQString();
        if (!text.endsWith(QLatin1Char(' ')))
            return;
        if (text.size() == 1)
            kept.pop_back();
        else
            kept.back().node = makeText(text.chopped(1).toStdString(), kept.back().node["marks"]);
    };
    bool spaceBefore = true;
    for (Piece &piece : pieces) {
        if (piece.collapsible) {
            QString text = piece.node["text"].toQString();
            if (spaceBefore && text.startsWith(QLatin1Char(' '))) {
                if (text.size() == 1)
                    continue;
                text.remove(0, 1);
                piece.node = makeText(text.toStdString(), piece.node["marks"]);
            }
            spaceBefore = text.endsWith(QLatin1Char(' '));
        } else if (piece.node["type"].toStdString() == NodeType::hardBreak) {
            dropTrailingSpace();
            spaceBefore = true;
        } else {
            spaceBefore = false;
        }
        kept.push_back(std::move(piece));
    }
    dropTrailingSpace();
    pieces = std::move(kept);
}

// A block's inline content: white space as HTML shows it, neighbouring text of the same marks one node.
Value finishedInline(Pieces pieces)
{
    collapseAcrossElements(pieces);
    Array merged;
    std::string run;
    bool running = false;
    auto endRun = [&] {
        if (running)
            merged.back() = makeText(run, merged.back()["marks"]);
        running = false;
    };
    for (Piece &piece : pieces) {
        Value &node = piece.node;
        if (isText(node) && !merged.empty() && isText(merged.back()) && merged.back()["marks"] == node["marks"]) {
            if (!running)
                run = merged.back()["text"].toStdString();
            running = true;
            run += node["text"].toStdString();
            continue;
        }
        endRun();
        merged.push_back(std::move(node));
    }
    endRun();
    return Value(std::move(merged));
}

Value lineBreak(const Marks &marks)
{
    Value br = makeNode(NodeType::hardBreak);
    if (!marks.list.empty())
        br = br.with("marks", marks.value());
    return br;
}

// Text read under the white-space rule in force: collapsible, or kept as it stands with its line
// breaks becoming line-break nodes.
void appendText(const QString &raw, const Marks &marks, Pieces &out)
{
    if (marks.spaces == Spaces::collapse) {
        const QString text = collapseWhitespace(raw);
        if (!text.isEmpty())
            out.push_back({makeText(text.toStdString(), marks.value()), true});
        return;
    }
    const QStringList lines = raw.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.push_back({lineBreak(marks), false});
        const bool collapsible = marks.spaces == Spaces::keepLineBreaks;
        const QString text = collapsible ? collapseWhitespace(lines[i]) : withoutControls(lines[i]);
        if (!text.isEmpty())
            out.push_back({makeText(text.toStdString(), marks.value()), collapsible});
    }
}

bool isTextNode(const GumboNode *node)
{
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA;
}

bool isSkipped(const QString &tag)
{
    return tag == QLatin1String("head") || tag == QLatin1String("script") || tag == QLatin1String("style")
           || tag == QLatin1String("title") || tag == QLatin1String("template");
}

// The element that a node is, with its tag name, unless it is no element or one whose content is
// never shown (the head, scripts, styles).
const GumboElement *readableElement(const GumboNode *node, QString &tag)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return nullptr;
    tag = tagName(node->v.element);
    return isSkipped(tag) ? nullptr : &node->v.element;
}

const GumboNode *childAt(const GumboElement &element, unsigned i)
{
    return static_cast<const GumboNode *>(element.children.data[i]);
}

bool isMentionSpan(const GumboElement &element, const QString &tag)
{
    return tag == QLatin1String("span") && attribute(element, "data-type") == QLatin1String("mention");
}

// Elements that stand for one inline node, wherever they are: line breaks and mentions.
bool isInlineAtom(const GumboElement &element, const QString &tag)
{
    return tag == QLatin1String("br") || isMentionSpan(element, tag);
}

Value mentionOf(const GumboElement &element, const Marks &marks)
{
    bool hasId = false, hasLabel = false, hasChar = false;
    const QString id = attribute(element, "data-id", &hasId);
    const QString label = attribute(element, "data-label", &hasLabel);
    const QString trigger = attribute(element, "data-mention-suggestion-char", &hasChar);
    Value node = makeMention(hasId ? Value(id) : Value(nullptr), hasLabel ? Value(label) : Value(nullptr),
                             hasChar ? Value(trigger) : Value("@"));
    if (!marks.list.empty())
        node = node.with("marks", marks.value());
    return node;
}

// All text below a node, line breaks as line-break characters: the content of a code block.
QString allText(const GumboNode *node)
{
    if (isTextNode(node))
        return withoutControls(QString::fromUtf8(node->v.text.text));
    if (node->type != GUMBO_NODE_ELEMENT)
        return {};
    if (node->v.element.tag == GUMBO_TAG_BR)
        return QStringLiteral("\n");
    QString text;
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
        text += allText(childAt(node->v.element, i));
    return text;
}

// The level of a heading tag (h1 to h6), 0 for any other tag.
int headingLevel(const QString &tag)
{
    if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1) >= QLatin1Char('1') && tag.at(1) <= QLatin1Char('6'))
        return tag.at(1).digitValue();
    return 0;
}

std::optional<ElementType> screenplayKindOf(const GumboElement &element)
{
    bool hasClass = false;
    const QString className = attribute(element, "class", &hasClass);
    return hasClass ? elementTypeFromClass(className) : std::nullopt;
}

bool isContainerTag(const QString &tag)
{
    return tag == QLatin1String("blockquote") || tag == QLatin1String("li") || tag == QLatin1String("ul")
           || tag == QLatin1String("ol");
}

// A code block's language: the class "language-…" of its code element.
Value codeLanguage(const GumboElement &pre)
{
    Value language = nullptr;
    for (unsigned i = 0; i < pre.children.length; ++i) {
        const GumboNode *child = childAt(pre, i);
        if (child->type != GUMBO_NODE_ELEMENT || child->v.element.tag != GUMBO_TAG_CODE)
            continue;
        for (const QString &name : attribute(child->v.element, "class").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (name.startsWith(QLatin1String("language-")))
                language = Value(name.mid(9));
    }
    return language;
}

Value orderedListAttrs(const GumboElement &element)
{
    bool hasStart = false, hasType = false;
    const QString start = attribute(element, "start", &hasStart);
    const QString type = attribute(element, "type", &hasType);
    bool numeric = false;
    const double startNumber = start.toDouble(&numeric);
    return Value::object({{"start", hasStart && numeric ? startNumber : 1.0},
                          {"type", hasType ? Value(type) : Value(nullptr)}});
}

// A list holds only list items: anything else read inside it is wrapped in one, and an empty list
// holds one empty item.
Array asListItems(const Array &content)
{
    Array items;
    for (const Value &child : content) {
        const std::string &type = child["type"].toStdString();
        if (type == NodeType::listItem)
            items.push_back(child);
        else if (type == NodeType::paragraph)
            items.push_back(makeNode(NodeType::listItem, {}, Value::array({child})));
        else
            items.push_back(makeNode(NodeType::listItem, {}, Value::array({makeNode(NodeType::paragraph), child})));
    }
    if (items.empty())
        items.push_back(makeNode(NodeType::listItem, {}, Value::array({makeNode(NodeType::paragraph)})));
    return items;
}

// Where the blocks being read go: the content of the document, a quotation or a list item, where
// any block may stand; or the content of a list, where list items stand.
enum class Into
{
    flow,
    list,
};

class Reader
{
public:
    // The blocks of a parsed page.
    Array readDocument(const GumboNode *root)
    {
        Array blocks;
        readBlocks(root, blocks, Marks{}, Into::flow);
        flush(blocks);
        return blocks;
    }

private:
    Pieces m_pending;
    // How deep the reading has descended into the tree, and how many quotations, lists and list
    // items hold what is being read.
    int m_depth = 0;
    int m_containers = 0;
    struct Descent
    {
        explicit Descent(int &counter, int by = 1) : depth(counter += by), by(by) {}
        ~Descent() { depth -= by; }
        int &depth;
        int by;
    };

    void readBlocks(const GumboNode *node, Array &out, const Marks &inherited, Into into);
    void readInline(const GumboNode *node, Pieces &out, const Marks &marks);
    bool readBlock(const GumboNode *node, const QString &tag, const Marks &marks, Into into, Array &out);
    void readChildren(const GumboNode *node, Array &out, const Marks &marks, Into into);

    // Loose inline content becomes a paragraph; white space alone between blocks is dropped.
    void flush(Array &out)
    {
        Value content = finishedInline(std::move(m_pending));
        if (content.size() > 0)
            out.push_back(makeNode(NodeType::paragraph, {}, std::move(content)));
        m_pending.clear();
    }
    void readInlineChildren(const GumboElement &element, Pieces &out, const Marks &marks)
    {
        for (unsigned i = 0; i < element.children.length; ++i)
            readInline(childAt(element, i), out, marks);
    }
    Value inlineContent(const GumboNode *node, const Marks &marks)
    {
        Pieces content;
        readInlineChildren(node->v.element, content, marks);
        return finishedInline(std::move(content));
    }
    Array blocksOf(const GumboNode *node, const Marks &marks, Into into)
    {
        Array content;
        readChildren(node, content, marks, into);
        flush(content);
        return content;
    }
    Value textBlock(const std::string &type, Value attrs, const GumboNode *node, const Marks &marks)
    {
        return makeNode(type, std::move(attrs), inlineContent(node, marks));
    }
    Value quotation(const GumboNode *node, const Marks &marks)
    {
        Array content = blocksOf(node, marks, Into::flow);
        if (content.empty())
            content.push_back(makeNode(NodeType::paragraph));
        return makeNode(NodeType::blockquote, {}, Value(std::move(content)));
    }
    // A list item begins with a paragraph.
    Value listItem(const GumboNode *node, const Marks &marks)
    {
        Array content = blocksOf(node, marks, Into::flow);
        if (content.empty() || content.front()["type"].toStdString() != NodeType::paragraph)
            content.insert(content.begin(), makeNode(NodeType::paragraph));
        return makeNode(NodeType::listItem, {}, Value(std::move(content)));
    }
    Value list(const GumboNode *node, const QString &tag, const Marks &marks)
    {
        Value items(asListItems(blocksOf(node, marks, Into::list)));
        if (tag == QLatin1String("ul"))
            return makeNode(NodeType::bulletList, {}, std::move(items));
        return makeNode(NodeType::orderedList, orderedListAttrs(node->v.element), std::move(items));
    }
    static Value codeBlock(const GumboNode *node)
    {
        // The parser itself drops the line break that directly follows the pre tag.
        const QString text = allText(node);
        Value content = text.isEmpty() ? Value() : Value::array({makeText(text.toStdString())});
        return makeNode(NodeType::codeBlock, Value::object({{"language", codeLanguage(node->v.element)}}), content);
    }
};

void Reader::readInline(const GumboNode *node, Pieces &out, const Marks &marks)
{
    const Descent descent(m_depth);
    if (m_depth > maxTreeDepth)
        return;
    if (isTextNode(node)) {
        if (!isIndentation(node->v.text.text))
            appendText(QString::fromUtf8(node->v.text.text), marks, out);
        return;
    }
    QString tag;
    const GumboElement *element = readableElement(node, tag);
    if (!element)
        return;
    if (tag == QLatin1String("br"))
        out.push_back({lineBreak(marks), false});
    else if (isMentionSpan(*element, tag))
        out.push_back({mentionOf(*element, marks), false});
    else
        readInlineChildren(*element, out, marksOfElement(*element, tag, marks));
}

void Reader::readBlocks(const GumboNode *node, Array &out, const Marks &inherited, Into into)
{
    const Descent descent(m_depth);
    if (m_depth > maxTreeDepth)
        return;
    if (isTextNode(node)) {
        readInline(node, m_pending, inherited);
        return;
    }
    QString tag;
    const GumboElement *element = readableElement(node, tag);
    if (!element)
        return;
    // A block's style reaches its text as an inline element's does.
    const Marks marks = styledMarks(*element, inherited);
    if (isInlineAtom(*element, tag)) {
        readInline(node, m_pending, marks);
        return;
    }
    if (readBlock(node, tag, marks, into, out))
        return;
    if (tag == QLatin1String("div")) {
        // A div of no screenplay class is a plain container: its content is read in its place.
        flush(out);
        readChildren(node, out, marks, into);
        flush(out);
        return;
    }
    // Anything else contributes its content, with the marks its tag or style brings.
    readChildren(node, out, marksOfElement(*element, tag, inherited), into);
}

// Reads the element as the block it is, after the loose content before it; false when it is no
// block. Quotations, lists and list items are read to a bounded depth, below which their content
// is read in their place, so that the document's HTML form stays well within the depth of markup
// that is read.
bool Reader::readBlock(const GumboNode *node, const QString &tag, const Marks &marks, Into into, Array &out)
{
    const GumboElement &element = node->v.element;
    auto add = [&](auto &&read) {
        flush(out);
        out.push_back(read());
        return true;
    };
    if (tag == QLatin1String("div")) {
        const auto kind = screenplayKindOf(element);
        return kind && add([&] { return textBlock(elementTypeName(*kind).toStdString(), {}, node, marks); });
    }
    if (tag == QLatin1String("p"))
        return add([&] { return textBlock(NodeType::paragraph, {}, node, marks); });
    if (const int level = headingLevel(tag))
        return add([&] { return textBlock(NodeType::heading, Value::object({{"level", level}}), node, marks); });
    if (tag == QLatin1String("pre"))
        return add([&] { return codeBlock(node); });
    if (tag == QLatin1String("hr"))
        return add([] { return makeNode(NodeType::horizontalRule); });
    if (!isContainerTag(tag))
        return false;
    // How many containers the element stands for in the document: a list item outside a list
    // stands in a bulleted list of its own, and anything else inside a list in a list item. A
    // list needs room for its items.
    const bool item = tag == QLatin1String("li");
    const bool strayItem = item && into != Into::list;
    const int levels = item == (into == Into::list) ? 1 : 2;
    const int itemRoom = item || tag == QLatin1String("blockquote") ? 0 : 1;
    if (m_containers + levels + itemRoom > maxContainerDepth)
        return false;
    const Descent containers(m_containers, levels);
    if (tag == QLatin1String("blockquote"))
        return add([&] { return quotation(node, marks); });
    if (tag == QLatin1String("li") && strayItem)
        return add([&] { return makeNode(NodeType::bulletList, {}, Value::array({listItem(node, marks)})); });
    if (tag == QLatin1String("li"))
        return add([&] { return listItem(node, marks); });
    return add([&] { return list(node, tag, marks); });
}

void Reader::readChildren(const GumboNode *node, Array &out, const Marks &marks, Into into)
{
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
        readBlocks(childAt(node->v.element, i), out, marks, into);
}

} // namespace

Value readScriptHtml(const QString &html)
{
    // The parser would turn control characters standing in the markup into replacement characters.
    QString markup = html;
    markup.removeIf([](QChar c) { return isDroppedControl(c) && c != QLatin1Char('\r') && c != QLatin1Char('\f'); });
    const QByteArray utf8 = limitHtmlNesting(markup.toUtf8(), maxMarkupDepth);
    // The parser's error records each copy the stack of open elements: deeply nested markup would
    // fill memory with them, and nothing here reads them.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), std::size_t(utf8.size()));
    Array blocks = Reader().readDocument(output->root);
    gumbo_destroy_output(&options, output);
    if (blocks.empty())
        blocks.push_back(makeNode(NodeType::paragraph));
    return makeNode(NodeType::doc, {}, Value(std::move(blocks)));
}

bool looksLikeMarkup(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[a-zA-Z][a-zA-Z0-9-]*[^>]*>"));
    return tag.match(text).hasMatch();
}

} // namespace rq::editor

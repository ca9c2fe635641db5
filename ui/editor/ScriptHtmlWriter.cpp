/*
 * Turns a stored script tree into one HTML string. Each node carries a type, attrs, content, text
 * and marks. writeScriptHtml starts writeNode at the root, and writeNode recurses through
 * containers, writing one element per known node type. It hands the inline content of paragraphs,
 * headings and screenplay elements to writeInlineContent, which wraps text whose spaces HTML would
 * collapse in a pre-wrap span. withMarks puts mark elements around each inline piece, and every
 * text and attribute value goes through Qt's HTML escaping.
 */
#include "ui/editor/ScriptHtml.h"

#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

// Qt's escaping turns <, >, & and the double quote into entities, so the text cannot open or close
// markup.
QString escapeText(const QString &text)
{
    return text.toHtmlEscaped();
}

// The same escaping as escapeText; because it covers the double quote, the value can sit between
// the double quotes each caller writes around it.
QString escapeAttribute(const QString &text)
{
    return text.toHtmlEscaped();
}

// The element that stands for a mark of `type`; nullptr for a type that has none.
const char *markElement(const std::string &type)
{
    // A mark type that matches no entry has no element, and its text is written unwrapped.
    static constexpr std::pair<std::string_view, const char *> elements[] = {
        {MarkType::bold, "strong"}, {MarkType::italic, "em"}, {MarkType::strike, "s"},
        {MarkType::underline, "u"}, {MarkType::code, "code"},   {MarkType::link, "a"},
    };
    for (const auto &[markType, element] : elements) {
        if (type == markType)
            return element;
    }
    return nullptr;
}

// Every string-valued member of the link's attrs becomes an attribute, in member order; other
// values, null included, are left out. An href that isAllowedLinkAddress rejects is still written,
// but as href="".
QString linkStartTag(const Value &attrs)
{
    QString out = QStringLiteral("<a");
    for (const auto &[key, value] : attrs.members()) {
        if (!value.isString())
            continue;
        QString text = value.toQString();
        if (key == "href" && !isAllowedLinkAddress(text))
            text.clear();
        out += QLatin1Char(' ') + QString::fromStdString(key) + QStringLiteral("=\"") + escapeAttribute(text)
               + QLatin1Char('"');
    }
    return out + QLatin1Char('>');
}

// A link takes its attributes from the mark's attrs; any other known mark gives a bare start tag,
// and an unknown one an empty string.
QString openMark(const Value &mark)
{
    const std::string &type = mark["type"].toStdString();
    if (type == MarkType::link)
        return linkStartTag(mark["attrs"]);
    const char *element = markElement(type);
    return element ? QLatin1Char('<') + QLatin1String(element) + QLatin1Char('>') : QString();
}

QString closeMark(const Value &mark)
{
    const char *element = markElement(mark["type"].toStdString());
    return element ? QStringLiteral("</") + QLatin1String(element) + QLatin1Char('>') : QString();
}

// Start tags are appended in the marks' order and end tags prepended, so they nest: bold then
// italic around "x" gives <strong><em>x</em></strong>.
QString withMarks(const Value &marks, const QString &inner)
{
    QString open, close;
    for (const Value &mark : marks.items()) {
        open += openMark(mark);
        close.prepend(closeMark(mark));
    }
    return open + inner + close;
}

void writeNode(QString &out, const Value &node);

// Returns true for a tab, line feed, carriage return or form feed anywhere, or for a space that
// follows a space. "a  b" is caught at its second space; "a b" is not. A single space at the start
// or end is left to the caller, which knows where lines begin and end.
bool hasSpaceThatCollapses(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f'))
            return true;
        if (c == QLatin1Char(' ') && i > 0 && text.at(i - 1) == QLatin1Char(' '))
            return true;
    }
    return false;
}

// A block's inline content. HTML collapses white space: runs of it, a space at the start or the end
// of a line, a space after another. Text whose spaces would be lost that way is written in a span
// that keeps them, so that reading the HTML back gives the same text.
void writeInlineContent(QString &out, const Value &content)
{
    const auto &nodes = content.items();
    // Tells whether a leading space in the next text would collapse; it starts true because a line
    // starts at the block's start.
    bool spaceBefore = true;
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        const Value &node = *it;
        const std::string &type = node["type"].toStdString();
        if (type != NodeType::text) {
            writeNode(out, node);
            // Only a hard break starts a new line; after a mention, a leading space stays visible.
            spaceBefore = type == NodeType::hardBreak;
            continue;
        }
        const QString text = node["text"].toQString();
        const auto next = std::next(it);
        // The text ends a line when it is the block's last node or a hard break follows it.
        const bool lineEndsAfter = next == nodes.end() || (*next)["type"].toStdString() == NodeType::hardBreak;
        const bool keepSpaces = hasSpaceThatCollapses(text) || (spaceBefore && text.startsWith(QLatin1Char(' ')))
                                || (lineEndsAfter && text.endsWith(QLatin1Char(' ')));
        QString written = escapeText(text);
        if (keepSpaces)
            written = QStringLiteral("<span style=\"white-space: pre-wrap\">") + written + QStringLiteral("</span>");
        out += withMarks(node["marks"], written);
        // A trailing space outside a span makes the next leading space collapse, while one inside
        // the span is kept. Example: ["a ", " b"] writes "a " plainly, sets spaceBefore, and so
        // wraps " b" in the span.
        spaceBefore = !keepSpaces && text.endsWith(QLatin1Char(' '));
    }
}

// Dispatches on the node's type. A type that is neither listed here nor a screenplay element
// writes nothing, not even its children. Text and hard breaks reached here, outside
// writeInlineContent, get no space check.
void writeNode(QString &out, const Value &node)
{
    const std::string &type = node["type"].toStdString();
    auto children = [&] {
        for (const Value &child : node["content"].items())
            writeNode(out, child);
    };
    if (type == NodeType::text) {
        out += withMarks(node["marks"], escapeText(node["text"].toQString()));
    } else if (type == NodeType::hardBreak) {
        out += withMarks(node["marks"], QStringLiteral("<br>"));
    } else if (type == NodeType::mention) {
        const Value &attrs = node["attrs"];
        QString span = QStringLiteral("<span class=\"mention\" data-type=\"mention\"");
        if (attrs["id"].isString())
            span += QStringLiteral(" data-id=\"") + escapeAttribute(attrs["id"].toQString()) + QLatin1Char('"');
        if (attrs["label"].isString())
            span += QStringLiteral(" data-label=\"") + escapeAttribute(attrs["label"].toQString()) + QLatin1Char('"');
        // The suggestion character falls back to "@" when the attrs lack it, and the visible text
        // comes from mentionDisplayText.
        span += QStringLiteral(" data-mention-suggestion-char=\"")
                + escapeAttribute(attrs["mentionSuggestionChar"].toQString(QStringLiteral("@"))) + QStringLiteral("\">")
                + escapeText(mentionDisplayText(attrs)) + QStringLiteral("</span>");
        out += withMarks(node["marks"], span);
    } else if (type == NodeType::doc) {
        children();
    } else if (type == NodeType::paragraph) {
        out += QStringLiteral("<p>");
        writeInlineContent(out, node["content"]);
        out += QStringLiteral("</p>");
    } else if (type == NodeType::heading) {
        // A missing level counts as 1, and levels are clamped to the six HTML headings: level 0
        // gives h1, level 9 gives h6.
        const QString tag = QStringLiteral("h%1").arg(std::clamp(int(node["attrs"]["level"].toNumber(1)), 1, 6));
        out += QLatin1Char('<') + tag + QLatin1Char('>');
        writeInlineContent(out, node["content"]);
        out += QStringLiteral("</") + tag + QLatin1Char('>');
    } else if (type == NodeType::blockquote) {
        out += QStringLiteral("<blockquote>");
        children();
        out += QStringLiteral("</blockquote>");
    } else if (type == NodeType::bulletList) {
        out += QStringLiteral("<ul>");
        children();
        out += QStringLiteral("</ul>");
    } else if (type == NodeType::orderedList) {
        const Value &attrs = node["attrs"];
        out += QStringLiteral("<ol");
        // Written only when it differs from 1, the list's default: start 3 gives start="3".
        if (attrs["start"].isNumber() && attrs["start"].toNumber() != 1)
            out += QStringLiteral(" start=\"%1\"").arg(attrs["start"].toNumber());
        if (attrs["type"].isString() && attrs["type"].toQString() != QLatin1String("1"))
            out += QStringLiteral(" type=\"") + escapeAttribute(attrs["type"].toQString()) + QLatin1Char('"');
        out += QLatin1Char('>');
        children();
        out += QStringLiteral("</ol>");
    } else if (type == NodeType::listItem) {
        out += QStringLiteral("<li>");
        children();
        out += QStringLiteral("</li>");
    } else if (type == NodeType::codeBlock) {
        const Value &language = node["attrs"]["language"];
        out += QStringLiteral("<pre><code");
        if (language.isString())
            out += QStringLiteral(" class=\"language-") + escapeAttribute(language.toQString()) + QLatin1Char('"');
        out += QLatin1Char('>');
        // Only each child's text is written, without marks; pre already keeps white space, so no
        // span is needed.
        for (const Value &child : node["content"].items())
            out += escapeText(child["text"].toQString());
        out += QStringLiteral("</code></pre>");
    } else if (type == NodeType::horizontalRule) {
        out += QStringLiteral("<hr>");
    } else if (const auto element = elementTypeFromName(QString::fromStdString(type))) {
        out += QStringLiteral("<div class=\"") + elementTypeClass(*element) + QStringLiteral("\">");
        writeInlineContent(out, node["content"]);
        out += QStringLiteral("</div>");
    }
}

} // namespace

QString writeScriptHtml(const Value &document)
{
    QString out;
    writeNode(out, document);
    return out;
}

} // namespace rq::editor

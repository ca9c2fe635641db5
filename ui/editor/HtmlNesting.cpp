#include "ui/editor/HtmlNesting.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rq::editor {

namespace {

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':'
           || c == '_';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowerName(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

bool isOneOf(const std::string &name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(const std::string &name)
{
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                          "source", "track", "wbr", "keygen"});
}

bool isRawText(const std::string &name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes",
                          "noscript"});
}

// The kinds that a start tag of `name` closes when one of them is the innermost open element.
bool closesOpen(const std::string &name, const std::string &open)
{
    if (name == "li" || name == "p" || name == "option" || name == "tr")
        return open == name;
    if (name == "dt" || name == "dd")
        return open == "dt" || open == "dd";
    if (name == "td" || name == "th")
        return open == "td" || open == "th";
    return false;
}

// Where a tag that starts at `from` (its '<') ends: after its '>', quoted attribute values skipped.
std::size_t tagEnd(std::string_view text, std::size_t from)
{
    char quote = 0;
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

// Where the raw text of an element named `name` ends: at its end tag, or at the end of the text.
std::size_t rawTextEnd(std::string_view text, std::size_t from, const std::string &name)
{
    for (std::size_t i = text.find("</", from); i != std::string_view::npos; i = text.find("</", i + 2)) {
        if (i + 2 + name.size() <= text.size() && lowerName(text.substr(i + 2, name.size())) == name
            && (i + 2 + name.size() == text.size() || !isNameChar(text[i + 2 + name.size()])))
            return i;
    }
    return text.size();
}

// Where a comment, declaration or processing instruction that starts at `from` (its '<') ends;
// npos when none starts there.
std::size_t declarationEnd(std::string_view text, std::size_t from)
{
    if (text.substr(from, 4) == "<!--") {
        const std::size_t close = text.find("-->", from + 4);
        return close == std::string_view::npos ? text.size() : close + 3;
    }
    if (from + 1 < text.size() && (text[from + 1] == '!' || text[from + 1] == '?'))
        return tagEnd(text, from);
    return std::string_view::npos;
}

// A start or end tag as written: its name in lower case and where it ends.
struct Tag
{
    std::string name;
    bool isEnd = false;
    std::size_t end = 0;
};

// The tag that starts at `from` (its '<'); nullopt when no tag name follows, so the '<' is text.
std::optional<Tag> readTag(std::string_view text, std::size_t from)
{
    const bool isEnd = from + 1 < text.size() && text[from + 1] == '/';
    const std::size_t nameStart = from + (isEnd ? 2 : 1);
    if (nameStart >= text.size() || !isLetter(text[nameStart]))
        return std::nullopt;
    std::size_t nameEnd = nameStart;
    while (nameEnd < text.size() && isNameChar(text[nameEnd]))
        ++nameEnd;
    return Tag{lowerName(text.substr(nameStart, nameEnd - nameStart)), isEnd, tagEnd(text, from)};
}

struct OpenElement
{
    std::string name;
    bool kept = true;
};

// One pass over the markup, keeping the open elements as the tags open and close them and leaving
// out the tags of elements opened too deep.
class NestingLimiter
{
public:
    NestingLimiter(const QByteArray &utf8, int maxDepth)
        : m_utf8(utf8), m_text(utf8.constData(), std::size_t(utf8.size())), m_maxDepth(maxDepth)
    {
    }

    QByteArray limited()
    {
        std::size_t i = 0;
        while ((i = m_text.find('<', i)) != std::string_view::npos) {
            if (const std::size_t skipped = declarationEnd(m_text, i); skipped != std::string_view::npos) {
                i = skipped;
                continue;
            }
            const std::optional<Tag> tag = readTag(m_text, i);
            if (!tag)
                ++i;
            else
                i = tag->isEnd ? closeElement(*tag, i) : openElement(*tag, i);
        }
        if (!m_dropping)
            return m_utf8;
        m_out.append(m_utf8.constData() + m_copiedUpTo, qsizetype(m_utf8.size() - qsizetype(m_copiedUpTo)));
        return m_out;
    }

private:
    // The end tag at `from` closes the innermost open element of its name and every element inside
    // it; it is left out when that element's start tag was. Returns where the scan goes on.
    std::size_t closeElement(const Tag &tag, std::size_t from)
    {
        if (m_openByName[tag.name] > 0) {
            const bool kept = std::find_if(m_open.rbegin(), m_open.rend(), [&](const OpenElement &e) {
                                  return e.name == tag.name;
                              })->kept;
            while (m_open.back().name != tag.name)
                closeInnermost();
            closeInnermost();
            if (!kept)
                drop(from, tag.end);
        }
        return tag.end;
    }

    // The start tag at `from` opens an element, kept while the depth allows it. Returns where the
    // scan goes on: after the tag, or after the raw text of an element that holds no tags.
    std::size_t openElement(const Tag &tag, std::size_t from)
    {
        const bool selfClosing = tag.end >= 2 && m_text[tag.end - 1] == '>' && m_text[tag.end - 2] == '/';
        if (!m_open.empty() && closesOpen(tag.name, m_open.back().name))
            closeInnermost();
        if (isVoid(tag.name) || selfClosing)
            return tag.end;
        const bool kept = m_keptDepth < m_maxDepth;
        if (kept)
            ++m_keptDepth;
        else
            drop(from, tag.end);
        m_open.push_back({tag.name, kept});
        ++m_openByName[tag.name];
        return isRawText(tag.name) ? rawTextEnd(m_text, tag.end, tag.name) : tag.end;
    }

    void closeInnermost()
    {
        m_keptDepth -= m_open.back().kept ? 1 : 0;
        --m_openByName[m_open.back().name];
        m_open.pop_back();
    }

    // Leaves the bytes [from, to) out of the result.
    void drop(std::size_t from, std::size_t to)
    {
        if (!m_dropping) {
            m_dropping = true;
            m_out.reserve(m_utf8.size());
        }
        m_out.append(m_utf8.constData() + m_copiedUpTo, qsizetype(from - m_copiedUpTo));
        m_copiedUpTo = to;
    }

    const QByteArray &m_utf8;
    const std::string_view m_text;
    const int m_maxDepth;
    std::vector<OpenElement> m_open;
    // How many elements of each name are open: an end tag without an open element costs nothing.
    std::unordered_map<std::string, int> m_openByName;
    int m_keptDepth = 0;
    QByteArray m_out;
    std::size_t m_copiedUpTo = 0;
    bool m_dropping = false;
};

} // namespace

QByteArray limitHtmlNesting(const QByteArray &utf8, int maxDepth)
{
    return NestingLimiter(utf8, maxDepth).limited();
}

} // namespace rq::editor

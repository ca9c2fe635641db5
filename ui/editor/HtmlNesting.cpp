#include "ui/editor/HtmlNesting.h"

#include <algorithm>
#include <array>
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

struct OpenElement
{
    std::string name;
    bool kept = true;
};

} // namespace

QByteArray limitHtmlNesting(const QByteArray &utf8, int maxDepth)
{
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    std::vector<OpenElement> open;
    // How many elements of each name are open: an end tag without an open element costs nothing.
    std::unordered_map<std::string, int> openByName;
    int keptDepth = 0;
    QByteArray out;
    std::size_t copiedUpTo = 0;
    bool dropping = false;
    // Leaves the bytes [from, to) out of the result.
    auto drop = [&](std::size_t from, std::size_t to) {
        if (!dropping) {
            dropping = true;
            out.reserve(utf8.size());
        }
        out.append(utf8.constData() + copiedUpTo, qsizetype(from - copiedUpTo));
        copiedUpTo = to;
    };

    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (text.substr(i, 4) == "<!--") {
            const std::size_t close = text.find("-->", i + 4);
            i = close == std::string_view::npos ? text.size() : close + 3;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')) {
            i = tagEnd(text, i);
            continue;
        }
        const bool endTag = i + 1 < text.size() && text[i + 1] == '/';
        const std::size_t nameStart = i + (endTag ? 2 : 1);
        if (nameStart >= text.size() || !isLetter(text[nameStart])) {
            ++i;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::string name = lowerName(text.substr(nameStart, nameEnd - nameStart));
        const std::size_t end = tagEnd(text, i);

        if (endTag) {
            if (openByName[name] > 0) {
                const auto match = std::find_if(open.rbegin(), open.rend(),
                                                [&](const OpenElement &e) { return e.name == name; });
                const bool kept = match->kept;
                for (auto it = open.rbegin(); it != std::next(match); ++it) {
                    keptDepth -= it->kept ? 1 : 0;
                    --openByName[it->name];
                }
                open.erase(std::next(match).base(), open.end());
                if (!kept)
                    drop(i, end);
            }
            i = end;
            continue;
        }

        const bool selfClosing = end >= 2 && text[end - 1] == '>' && text[end - 2] == '/';
        if (!open.empty() && closesOpen(name, open.back().name)) {
            keptDepth -= open.back().kept ? 1 : 0;
            --openByName[open.back().name];
            open.pop_back();
        }
        if (isVoid(name) || selfClosing) {
            i = end;
            continue;
        }
        const bool kept = keptDepth < maxDepth;
        if (kept)
            ++keptDepth;
        else
            drop(i, end);
        open.push_back({name, kept});
        ++openByName[name];
        i = isRawText(name) ? rawTextEnd(text, end, name) : end;
    }
    if (!dropping)
        return utf8;
    out.append(utf8.constData() + copiedUpTo, qsizetype(utf8.size() - qsizetype(copiedUpTo)));
    return out;
}

} // namespace rq::editor

#include "host/StartPage.h"

#include <optional>
#include <vector>

namespace rq::host {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A name that begins with a letter begins a word at `at` when nothing of a word comes before it.
bool beginsWord(QStringView text, qsizetype at)
{
    return at == 0 || !isWordCharacter(text[at - 1]);
}

// Every place in [from, to) where `name` begins a word and ends by `to`, the last first.
std::vector<qsizetype> wordsFromLast(QStringView text, QLatin1StringView name, qsizetype from, qsizetype to)
{
    std::vector<qsizetype> found;
    for (qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive); at >= 0 && at + name.size() <= to;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (beginsWord(text, at))
            found.push_back(at);
    }
    return {found.rbegin(), found.rend()};
}

// The value of an attribute opened at `valueStart` (just after its opening quote): up to the next
// quote, and never empty.
std::optional<QString> quotedValue(QStringView text, qsizetype valueStart)
{
    const qsizetype close = text.indexOf(QLatin1Char('"'), valueStart);
    if (close <= valueStart)
        return std::nullopt;
    return text.sliced(valueStart, close - valueStart).toString();
}

} // namespace

QString startPageTitle(QStringView html)
{
    static constexpr QLatin1StringView open("<title>");
    static constexpr QLatin1StringView close("</title>");
    const qsizetype opened = html.indexOf(open, 0, Qt::CaseInsensitive);
    if (opened < 0)
        return {};
    const qsizetype start = opened + open.size();
    const qsizetype closed = html.indexOf(close, start, Qt::CaseInsensitive);
    if (closed < 0)
        return {};
    return html.sliced(start, closed - start).trimmed().toString();
}

QString startPageStyleSheet(QStringView html)
{
    static constexpr QLatin1StringView tag("<link");
    static constexpr QLatin1StringView rel("rel=\"stylesheet\"");
    static constexpr QLatin1StringView href("href=\"");
    for (qsizetype at = html.indexOf(tag, 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(tag, at + 1, Qt::CaseInsensitive)) {
        const qsizetype inside = at + tag.size();
        if (inside < html.size() && isWordCharacter(html[inside]))
            continue; // "<linked", "<link2": another tag
        qsizetype end = html.indexOf(QLatin1Char('>'), inside);
        if (end < 0)
            end = html.size();
        for (qsizetype relAt : wordsFromLast(html, rel, inside, end)) {
            for (qsizetype hrefAt : wordsFromLast(html, href, relAt + rel.size(), end)) {
                if (std::optional<QString> value = quotedValue(html, hrefAt + href.size()))
                    return *value;
            }
        }
    }
    return {};
}

} // namespace rq::host

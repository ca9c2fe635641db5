#include "ui/platform/ShownText.h"

#include <algorithm>

namespace rq::platform {

QString textToShow(const QString &text)
{
    if (text.size() <= shownTextLimit)
        return text;
    qsizetype end = shownTextLimit - 1; // room for the ellipsis
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

QString utf8TextToShow(std::string_view text)
{
    // A character takes at most four bytes, so this start holds more characters than can show; a
    // character it cuts in two lies beyond them.
    constexpr std::size_t enough = 4 * std::size_t(shownTextLimit) + 4;
    return textToShow(QString::fromUtf8(text.data(), qsizetype(std::min(text.size(), enough))));
}

} // namespace rq::platform

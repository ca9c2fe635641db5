#include "ui/platform/ShownText.h"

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

} // namespace rq::platform

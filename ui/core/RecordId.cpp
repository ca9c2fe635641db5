/*
 * Builds record identifiers from the decimal milliseconds, and mood image identifiers by appending
 * a fraction's fixed-notation text.
 */
#include "ui/core/RecordId.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <charconv>

namespace rq::core {

QString recordIdAt(qint64 msecsSinceEpoch)
{
    return QString::number(msecsSinceEpoch);
}

QString moodImageIdAt(qint64 msecsSinceEpoch, double fraction)
{
    char buffer[64];
    // Fixed notation keeps the fraction's text starting with "0." even for tiny values.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed);
    // For 1234 ms and fraction 0.25 the result is "12340.25": time digits directly followed by
    // "0.25".
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A fraction of exactly 0 prints as "0", so ".0" is added, giving "0.0".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return recordIdAt(msecsSinceEpoch) + text;
}

QString newMoodImageId()
{
    return moodImageIdAt(QDateTime::currentMSecsSinceEpoch(), QRandomGenerator::global()->generateDouble());
}

} // namespace rq::core

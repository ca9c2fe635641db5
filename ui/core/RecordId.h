#pragma once

#include <QString>
#include <QtGlobal>

namespace rq::core {

// A list record's identifier: the creation time in milliseconds since the Unix epoch, in decimal.
QString recordIdAt(qint64 msecsSinceEpoch);

// A mood image's identifier: the time text followed by the decimal text of a random fraction in
// [0, 1), so images added in one batch differ.
QString newMoodImageId();
QString moodImageIdAt(qint64 msecsSinceEpoch, double fraction);

} // namespace rq::core

#pragma once

#include <QLatin1Char>
#include <QString>

namespace rq::testing {

// Plain text of about `bytes` bytes of UTF-8 in lines of one sentence each; mixed text takes its lines
// by turns from six scripts, and every sixth line mixes two of them.
inline QString pasteText(qsizetype bytes, bool mixed)
{
    static const QString latin[] = {
        QStringLiteral("She paces between the crates, counting under her breath, then stops at the door."),
        QStringLiteral("Rain hammers the skylights while a single bulb swings over the loading dock.")};
    static const QString scripts[] = {
        QStringLiteral("The keeper climbs the spiral stairs and counts every step out loud tonight."),
        QString::fromUtf8("Ο φύλακας ανεβαίνει τη σκάλα και μετράει κάθε σκαλί δυνατά απόψε."),
        QString::fromUtf8("השומר עולה במדרגות הלולייניות וסופר כל מדרגה בקול רם הלילה."),
        QString::fromUtf8("يصعد الحارس الدرج الحلزوني ويعد كل درجة بصوت عال الليلة."),
        QString::fromUtf8("看守人爬上螺旋楼梯，今晚大声数着每一级台阶，雨一直在下。"),
        QString::fromUtf8("रखवाला घुमावदार सीढ़ियाँ चढ़ता है और आज रात हर सीढ़ी ज़ोर से गिनता है।")};
    QString text;
    qsizetype size = 0;
    for (int i = 0; size < bytes; ++i) {
        QString line = mixed ? scripts[i % 6] : latin[i % 2];
        if (mixed && i % 6 == 5)
            line = scripts[(i / 6) % 6].left(30) + QLatin1Char(' ') + scripts[(i / 6 + 3) % 6];
        size += line.toUtf8().size() + 1;
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace rq::testing

/*
 * Tests record and mood image identifiers. recordIdAt writes a millisecond time as digits,
 * moodImageIdAt appends a fraction to those digits, and newMoodImageId uses the current time plus
 * a random fraction.
 */
#include "ui/core/RecordId.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace rq::core;

TEST(RecordId, TimeTextAndMoodImageFraction)
{
    EXPECT_EQ(recordIdAt(1765800000000), QStringLiteral("1765800000000"));
    // The fraction keeps its leading 0 and is written without an exponent, so 1e-7 appends
    // 0.0000001 and 0.0 appends 0.0.
    EXPECT_EQ(moodImageIdAt(1765800000000, 0.25), QStringLiteral("17658000000000.25"));
    EXPECT_EQ(moodImageIdAt(1765800000000, 1e-7), QStringLiteral("17658000000000.0000001"));
    EXPECT_EQ(moodImageIdAt(1765800000000, 0.0), QStringLiteral("17658000000000.0"));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString first = newMoodImageId();
    const QString second = newMoodImageId();
    const QRegularExpression shape(QStringLiteral("^([1-9][0-9]*)(0\\.[0-9]+)$"));
    const auto a = shape.match(first);
    const auto b = shape.match(second);
    ASSERT_TRUE(a.hasMatch()) << first.toStdString();
    ASSERT_TRUE(b.hasMatch()) << second.toStdString();
    EXPECT_GE(a.captured(1).toLongLong(), before);
    EXPECT_NE(first, second); // a batch in one millisecond still differs by the random part
}

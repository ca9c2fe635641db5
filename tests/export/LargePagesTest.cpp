#include "ui/export/LargePages.h"

#include <gtest/gtest.h>

using namespace rq::exporting;

namespace {

constexpr qsizetype MiB = 1024 * 1024;

// Bytes that tell their position, so a shifted or dropped piece shows.
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed) % 251);
    return bytes;
}

TEST(LargePageFileBufferTest, HandsOverExactlyWhatWasWritten)
{
    struct Case
    {
        qsizetype expected;
        qsizetype written;
    };
    // Small and large files, written short of, up to and past what was expected.
    for (const Case c : {Case{0, 0}, Case{1000, 3000}, Case{5 * MiB, 0}, Case{5 * MiB, 5 * MiB}, Case{5 * MiB, 4 * MiB + 17},
                         Case{5 * MiB, 9 * MiB + 5}}) {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected << ", written " << c.written);
        const QByteArray file = pattern(c.written, int(c.expected % 7));
        LargePageFileBuffer buffer(c.expected);
        for (qsizetype at = 0; at < file.size(); at += 4096 + 13)
            buffer.append(file.constData() + at, std::min<qsizetype>(4096 + 13, file.size() - at));
        EXPECT_EQ(buffer.size(), file.size());
        const QByteArray bytes = buffer.take();
        EXPECT_EQ(bytes, file);
        EXPECT_EQ(buffer.size(), 0);
    }
}

#ifdef Q_OS_LINUX
TEST(LargePageFileBufferTest, ALargeFileStartsOnALargePageAndIsNotCopied)
{
    LargePageFileBuffer buffer(6 * MiB);
    EXPECT_GE(buffer.room(), 6 * MiB);
    const QByteArray file = pattern(6 * MiB, 3);
    buffer.append(file.constData(), file.size());
    const QByteArray bytes = buffer.take();
    EXPECT_EQ(quintptr(bytes.constData()) % (2 * MiB), 0u); // the reserved lead was dropped in place
    EXPECT_EQ(bytes, file);
}
#endif

TEST(LargePageFileBufferTest, TheNextFileThatFitsTakesThePreparedBuffer)
{
    LargePageFileBuffer::prepare(20 * MiB);
    LargePageFileBuffer tooLarge(40 * MiB); // does not fit: leaves it for the next one
    EXPECT_GE(tooLarge.room(), 40 * MiB);
    LargePageFileBuffer prepared(5 * MiB);
    EXPECT_GE(prepared.room(), 20 * MiB);
    LargePageFileBuffer fresh(5 * MiB); // the prepared one is used once
    EXPECT_GE(fresh.room(), 5 * MiB);
    EXPECT_LT(fresh.room(), 20 * MiB);

    const QByteArray file = pattern(7 * MiB, 5);
    prepared.append(file.constData(), file.size());
    const QByteArray bytes = prepared.take();
    EXPECT_EQ(bytes, file);
#ifdef Q_OS_LINUX
    EXPECT_EQ(quintptr(bytes.constData()) % (2 * MiB), 0u); // backed where it was reserved, not moved
#endif
}

} // namespace

// Files a user can be sent or have changed under them, opened as an open does: the host's whole-file
// read, then decodeProjectFile with the host's reads to read the file again.
#include "TaskOutcome.h"
#include "ZipFixture.h"

#include "host/FileSystemExtension.h"
#include "ui/core/Json.h"
#include "ui/platform/HostError.h"
#include "ui/project/ProjectFile.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

using rq::core::Value;
using rq::testing::catching;
using rq::testing::makeZip;
using rq::testing::Outcome;
using rq::testing::ZipEntryPlan;
using rq::testing::ZipPlan;

namespace {

using DuringRead = std::function<void(const QString &path)>;

QByteArray hostRead(const QString &path, const DuringRead &duringRead)
{
    const rq::platform::BridgeAnswer answer =
        rq::host::readWholeFile(path, [&] { if (duringRead) duringRead(path); });
    if (answer.isError())
        throw rq::platform::HostError(answer.error);
    return answer.bytes;
}

QCoro::Task<rq::platform::FileText> hostTextRead(QString path, const DuringRead *duringRead)
{
    co_return rq::platform::FileText{hostRead(path, *duringRead)};
}

QCoro::Task<QByteArray> hostBytesRead(QString path, const DuringRead *duringRead)
{
    co_return hostRead(path, *duringRead);
}

// The readers of an open through the host's whole-file read.
rq::project::ProjectFileReaders hostReaders(const DuringRead *duringRead)
{
    return {[duringRead](QString p) { return hostBytesRead(std::move(p), duringRead); },
            [duringRead](QString p) { return hostTextRead(std::move(p), duringRead); }};
}

// What the user sees of a decode: the opened record in short, or the failure's text.
std::string decodedOrFailure(const QString &path, QByteArray bytes, rq::project::ProjectFileReaders readers);

std::string inShort(const Value &opened)
{
    if (opened.contains("zeros"))
        return "opens with " + std::to_string(opened["zeros"].size()) + " zeros";
    const std::string &take = opened["take"].toStdString();
    const bool oneVersion = !take.empty() && take.find_first_not_of(take.front()) == std::string::npos;
    return oneVersion ? "opens as version " + take.substr(0, 1) : std::string("opens as a mix");
}

std::string decodedOrFailure(const QString &path, QByteArray bytes, rq::project::ProjectFileReaders readers)
{
    try {
        const Outcome outcome =
            QCoro::waitFor(catching(rq::project::decodeProjectFile(path, std::move(bytes), std::move(readers))));
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return inShort(outcome.value);
    } catch (const rq::platform::HostError &error) {
        return error.message().toStdString();
    } catch (const rq::core::JsonParseError &error) {
        return error.what();
    }
}

// What the user sees of an open: the opened record in short, or the failure's text.
std::string openedOrFailure(const QString &path, const DuringRead &duringRead)
{
    try {
        QByteArray bytes = hostRead(path, duringRead);
        return decodedOrFailure(path, std::move(bytes), hostReaders(&duringRead));
    } catch (const rq::platform::HostError &error) {
        return error.message().toStdString();
    }
}

QByteArray zerosJson(std::size_t zeros)
{
    QByteArray text = "{\"version\":2,\"zeros\":[0";
    text.reserve(qsizetype(zeros * 2 + 32));
    for (std::size_t i = 1; i < zeros; ++i)
        text += ",0";
    return text + "]}";
}

// A record of one long string: versions A and B have the same size, so only their bytes differ.
QByteArray versionJson(char letter)
{
    return "{\"version\":2,\"take\":\"" + QByteArray(3'000'000, letter) + "\"}";
}

QByteArray storedArchive(char letter, bool wrongCrc = false)
{
    return makeZip({{{"project.json", versionJson(letter), 0, wrongCrc}}});
}

// The archive of one version read while the other was being written over it: its headers and the
// first part of its entry are the first's, the rest the second's, as another program writing the
// file in place leaves it for a moment.
QByteArray mixOf(char first, char second)
{
    QByteArray mix = storedArchive(first);
    const QByteArray other = storedArchive(second);
    const qsizetype from = 30 + 12 + versionJson(first).size() / 2;
    mix.replace(from, 1'000'000, other.mid(from, 1'000'000));
    return mix;
}

QByteArray noise(qsizetype size)
{
    std::mt19937 random(25);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

// Another program writing into the file where it lies, as an editor or a sync tool may.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "a writer was held off while the file was read";
    EXPECT_EQ(::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), 0), bytes.size());
    ::close(fd);
}

void cutTo(const QString &path, qint64 size)
{
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(size)), 0);
}

// The first time only, or every time, after the first piece of a read.
DuringRead once(std::function<void(const QString &)> change)
{
    auto done = std::make_shared<bool>(false);
    return [change, done](const QString &path) {
        if (!std::exchange(*done, true))
            change(path);
    };
}

DuringRead everyRead(std::function<void(const QString &)> change)
{
    auto pieces = std::make_shared<int>(0);
    return [change, pieces](const QString &path) {
        if ((*pieces)++ % 3 == 0) // a file of three pieces: after the first piece of each read
            change(path);
    };
}

} // namespace

TEST(HostileFiles, AreRefusedOrOpenWholeAndNeverAsAMix)
{
    constexpr std::size_t limit = rq::core::maximumFileValues;
    const std::string tooLarge = "the file holds more than 2,000,000 values, far more than any project";
    const char *changedTwice = " with error: the file changed while it was read; another program may be writing it";
    const QByteArray versionB = storedArchive('B');

    const struct
    {
        const char *label;
        QByteArray file;
        DuringRead duringRead;
        std::string expected; // with the path in place of "<path>"
    } cases[] = {
        // The record, the array and its zeros: at the limit it opens; one value more is refused,
        // from the archive and from plain JSON alike.
        {"zeros at the limit", makeZip({{{"project.json", zerosJson(limit - 3), 8}}}), {}, "opens with 1999997 zeros"},
        {"zeros past the limit, deflated", makeZip({{{"project.json", zerosJson(limit - 2), 8}}}), {}, tooLarge},
        {"zeros past the limit, plain JSON", zerosJson(limit - 2), {}, tooLarge},
        {"noise", noise(3'000'000), {}, "Unexpected token in JSON text"},
        {"unchanged stored entry", storedArchive('A'), {}, "opens as version A"},
        {"stored entry rewritten once during the read", storedArchive('A'),
         once([&](const QString &path) { rewriteInPlace(path, versionB); }), "opens as version B"},
        {"stored entry rewritten during every read", storedArchive('A'),
         everyRead([&, flip = std::make_shared<bool>(false)](const QString &path) {
             rewriteInPlace(path, (*flip = !*flip) ? versionB : storedArchive('A'));
         }),
         "failed to read file at path: <path>" + std::string(changedTwice)},
        {"grown during the read", storedArchive('A'),
         once([](const QString &path) {
             QFile grow(path);
             ASSERT_TRUE(grow.open(QIODevice::Append));
             grow.write("appended");
         }),
         "opens as version A"},
        {"cut in half during the read", storedArchive('A'),
         once([](const QString &path) { cutTo(path, QFileInfo(path).size() / 2); }), "Unexpected token in JSON text"},
        {"cut to nothing during the read", storedArchive('A'), once([](const QString &path) { cutTo(path, 0); }),
         "Unexpected end of JSON input"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("sent.reelquill"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.file), c.file.size());
        // Saved some time ago: a change now shows in the modification time even where the system
        // keeps coarse times.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();

        std::string expected = c.expected;
        if (const auto at = expected.find("<path>"); at != std::string::npos)
            expected.replace(at, 6, path.toStdString());
        EXPECT_EQ(openedOrFailure(path, c.duringRead), expected);
    }
}

namespace {

QCoro::Task<QByteArray> nextBytes(std::shared_ptr<QList<QByteArray>> reads)
{
    co_return reads->isEmpty() ? QByteArray() : reads->takeFirst();
}

QCoro::Task<rq::platform::FileText> nextText(std::shared_ptr<QList<QByteArray>> reads)
{
    co_return rq::platform::FileText{reads->isEmpty() ? QByteArray() : reads->takeFirst()};
}

// Every read of the file, as bytes or as text, yields the next of `reads`.
rq::project::ProjectFileReaders readsInTurn(QList<QByteArray> reads)
{
    auto left = std::make_shared<QList<QByteArray>>(std::move(reads));
    return {[left](QString) { return nextBytes(left); }, [left](QString) { return nextText(left); }};
}

} // namespace

// A read may catch the file while another program writes it in place, in a way that no stamp of the
// file shows (the write began before the read did). The entry's CRC then tells.
TEST(HostileFiles, AnEntryThatIsNotWhatItsCrcSaysIsReadAgainAndNeverOpensAsAMix)
{
    const QString path = QStringLiteral("/films/sent.reelquill");
    const std::string changed = "failed to read file at path: /films/sent.reelquill with error: the file changed "
                                "while it was read; another program may be writing it";
    const struct
    {
        const char *label;
        QList<QByteArray> reads; // the first as the open read it, then each further read
        std::string expected;
    } cases[] = {
        {"a mix, then the new version", {mixOf('A', 'B'), storedArchive('B')}, "opens as version B"},
        {"a mix, then the old version", {mixOf('A', 'B'), storedArchive('A')}, "opens as version A"},
        {"a mix, then another mix", {mixOf('A', 'B'), mixOf('B', 'A')}, changed},
        {"a file left half written, read twice the same", {mixOf('A', 'B'), mixOf('A', 'B')}, "opens as a mix"},
        // A wrong CRC that stays is the file's own: it opens as it is.
        {"a wrong CRC, twice", {storedArchive('A', true), storedArchive('A', true)}, "opens as version A"},
        {"a mix, then no archive", {mixOf('A', 'B'), "PK", "{\"version\":2,\"take\":\"C\"}"}, "opens as version C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QList<QByteArray> further = c.reads;
        QByteArray first = further.takeFirst();
        EXPECT_EQ(decodedOrFailure(path, std::move(first), readsInTurn(further)), c.expected);
    }
}

// Another program rewrites the project in place, over and over, while it is opened again and again:
// each open yields one version or is refused.
TEST(HostileFiles, NoOpenDuringRewritesInPlaceIsAMix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shared.reelquill"));
    const QByteArray versions[] = {storedArchive('A'), storedArchive('B')};
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(versions[0]), versions[0].size());
    }
    std::atomic<bool> stop = false;
    std::atomic<int> rewrites = 0;
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        for (int i = 0; fd >= 0 && !stop; ++i) {
            const QByteArray &version = versions[i % 2];
            // In pieces, as a program writing a large file does; each piece lands at its place.
            for (qsizetype at = 0; at < version.size(); at += 256 * 1024)
                (void)::pwrite(fd, version.constData() + at, std::size_t(std::min<qsizetype>(256 * 1024, version.size() - at)), at);
            ++rewrites;
            // Saved again and again, now at once, now after a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * (i % 4)));
        }
        if (fd >= 0)
            ::close(fd);
    });
    std::map<std::string, int> outcomes;
    const DuringRead nothing;
    for (int open = 0; open < 200; ++open) {
        std::string outcome = openedOrFailure(path, nothing);
        if (outcome.find("changed while it was read") != std::string::npos)
            outcome = "refused: changed while read";
        else if (outcome.rfind("opens as version", 0) != 0 && outcome != "opens as a mix")
            outcome = "refused: " + outcome;
        ++outcomes[outcome];
    }
    stop = true;
    writer.join();
    std::string seen;
    for (const auto &[outcome, count] : outcomes)
        seen += outcome + ": " + std::to_string(count) + "\n";
    RecordProperty("outcomes", seen);
    EXPECT_GT(rewrites.load(), 1) << "the file was not rewritten while it was opened";
    EXPECT_EQ(outcomes.count("opens as a mix"), 0u) << seen;
}

namespace {

QCoro::Task<> decodeInto(QByteArray file, Outcome *outcome, bool *done)
{
    rq::project::ProjectFileReaders readers = readsInTurn(QList<QByteArray>() << file << file);
    *outcome = co_await catching(rq::project::decodeProjectFile(QStringLiteral("/films/sent.reelquill"), file, readers));
    *done = true;
}

} // namespace

// A file of sixteen directory entries sharing one long stream of zeros, the last named as the
// project: its decode runs while the window goes on answering.
TEST(HostileFiles, TheEventLoopKeepsTurningWhileAHostileArchiveIsDecoded)
{
    ZipPlan plan{{ZipEntryPlan{"media/0.bin", QByteArray(64'000'000, '\0'), 8}}};
    for (int i = 1; i < 16; ++i) {
        ZipEntryPlan alias = plan.entries.front();
        alias.name = i == 15 ? std::string("project.json") : "media/" + std::to_string(i) + ".bin";
        alias.sharesDataOf = 0;
        plan.entries.append(alias);
    }
    const QByteArray file = makeZip(plan);

    bool done = false;
    int turnsWhileDecoding = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (!done)
            ++turnsWhileDecoding;
    });
    turns.start(0);
    Outcome outcome;
    QCoro::Task<> decoding = decodeInto(file, &outcome, &done);
    // Nothing in the decode waits for the event loop but the work handed to other threads.
    EXPECT_FALSE(done) << "the decode ran to its end before the event loop could turn";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    EXPECT_GE(turnsWhileDecoding, 3);
    // The zeros are not JSON, and neither is the archive itself.
    ASSERT_TRUE(outcome.error);
    EXPECT_THROW(std::rethrow_exception(outcome.error), rq::core::JsonParseError);
}

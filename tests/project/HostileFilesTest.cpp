// Files a user can be sent or have changed under them, opened as an open does: the host's whole-file
// read, then decodeProjectFile with the host's text read as its fallback.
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

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

using rq::core::Value;
using rq::testing::catching;
using rq::testing::makeZip;
using rq::testing::Outcome;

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

std::string inShort(const Value &opened)
{
    if (opened.contains("zeros"))
        return "opens with " + std::to_string(opened["zeros"].size()) + " zeros";
    const std::string &take = opened["take"].toStdString();
    const bool oneVersion = !take.empty() && take.find_first_not_of(take.front()) == std::string::npos;
    return oneVersion ? "opens as version " + take.substr(0, 1) : std::string("opens as a mix");
}

// What the user sees: the opened record in short, or the failure's text.
std::string openedOrFailure(const QString &path, const DuringRead &duringRead)
{
    try {
        QByteArray bytes = hostRead(path, duringRead);
        const DuringRead *during = &duringRead;
        const Outcome outcome = QCoro::waitFor(catching(rq::project::decodeProjectFile(
            path, std::move(bytes), [during](QString p) { return hostTextRead(std::move(p), during); })));
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return inShort(outcome.value);
    } catch (const rq::platform::HostError &error) {
        return error.message().toStdString();
    } catch (const rq::core::JsonParseError &error) {
        return error.what();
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

QByteArray storedArchive(char letter)
{
    return makeZip({{{"project.json", versionJson(letter), 0}}});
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

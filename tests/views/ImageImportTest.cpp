/*
 * Tests the image import. ImageMimeType picks a MIME type from a path's extension. bytesToBase64
 * encodes raw bytes. importImageAsDataUrl asks the host for an open dialog, reads each chosen file
 * through the host and returns one data URL per file. The fixture writes real files into a
 * temporary directory and drives the coroutine to completion with QCoro::waitFor. FakeHost answers
 * dialogs from a queue and records every request and alert, so tests can count reads and inspect
 * the dialog's arguments. Both a cancelled dialog and a failed read end in std::nullopt.
 */
#include "ui/views/ImageImport.h"

#include "tests/support/FakeHost.h"
#include "ui/platform/HostOperations.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using rq::testing::FakeHost;
using rq::views::importImageAsDataUrl;

namespace {

class ImageImport : public ::testing::Test
{
protected:
    // Writes bytes under name in the temporary directory and returns the full path. QSaveFile
    // writes to a temporary file and commit moves it into place, so the whole file exists once
    // this returns.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.commit();
        return path;
    }

    // Blocks until the import coroutine finishes. multiple reaches the host as the dialog's
    // "multiple" argument.
    std::optional<QStringList> run(bool multiple) { return QCoro::waitFor(importImageAsDataUrl(multiple)); }

    // Counts only readFileBytes commands among everything the host recorded, so the dialog request
    // itself is never counted.
    int readRequests() const
    {
        int count = 0;
        for (const auto &request : host.requests)
            count += request.command == rq::platform::Command::readFileBytes;
        return count;
    }

    // The directory and every file written into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    FakeHost host;
};

} // namespace

TEST(ImageMimeType, FollowsTheExtensionInAnyCase)
{
    // Case does not matter and only the final extension counts. Any other name falls back to
    // image/jpeg: gif, no extension, a dot only in a directory ("/home/a.b/still"), or a file
    // called "png".
    const std::pair<const char *, const char *> cases[] = {
        {"still.PNG", "image/png"},          {"still.png", "image/png"},
        {"still.JPG", "image/jpeg"},         {"still.jpeg", "image/jpeg"},
        {"still.webp", "image/webp"},        {"STILL.WebP", "image/webp"},
        {"still.gif", "image/jpeg"},         {"/home/a.b/still", "image/jpeg"},
        {"still", "image/jpeg"},             {"/pics/png", "image/jpeg"},
    };
    for (const auto &[path, mime] : cases)
        EXPECT_EQ(rq::views::ImageMimeType(QString::fromUtf8(path)), QString::fromUtf8(mime)) << path;
}

TEST(BytesToBase64, EncodesEveryByteAsIs)
{
    // "abc" is three bytes, so it becomes exactly four characters with no padding. The third case
    // passes length 3 explicitly; without it the constructor would stop at the embedded zero byte.
    EXPECT_EQ(rq::views::bytesToBase64(QByteArray("abc")), "YWJj");
    EXPECT_EQ(rq::views::bytesToBase64(QByteArray()), "");
    EXPECT_EQ(rq::views::bytesToBase64(QByteArray("\xff\x00\x80", 3)), "/wCA");
}

TEST_F(ImageImport, OneFileBecomesOneDataUrlFromTheImagesFilter)
{
    // Each queued answer is the list of paths the fake dialog returns. Here "abc" in still.PNG
    // becomes png with the payload YWJj.
    host.openDialogAnswers.enqueue({file("still.PNG", "abc")});
    const auto result = run(false);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList{QStringLiteral("data:image/png;base64,YWJj")});

    // The first recorded request is the open dialog. It carries multiple as false and a single
    // filter named Images.
    const rq::core::Value args = host.requests.first().arguments;
    EXPECT_FALSE(args["multiple"].toBool());
    ASSERT_EQ(args["filters"].size(), 1u);
    EXPECT_EQ(args["filters"].at(0)["name"].toQString(), QStringLiteral("Images"));
    EXPECT_TRUE(host.alerts.isEmpty());
}

TEST_F(ImageImport, EmptyFileEndsRightAfterTheBase64Marker)
{
    host.openDialogAnswers.enqueue({file("blank", "")});
    // Zero bytes encode to an empty payload, and the name without an extension takes the jpeg
    // default.
    EXPECT_EQ(run(false), QStringList{QStringLiteral("data:image/jpeg;base64,")});
}

TEST_F(ImageImport, SeveralFilesKeepThePathOrder)
{
    // The paths are queued b then a, and the URLs come back in that order, not sorted. The single
    // byte "b" encodes to "Yg==" with two padding characters.
    host.openDialogAnswers.enqueue({file("b.webp", "b"), file("a.jpg", "a")});
    const auto result = run(true);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QStringList{QStringLiteral("data:image/webp;base64,Yg=="),
                                    QStringLiteral("data:image/jpeg;base64,YQ==")}));
    EXPECT_TRUE(host.requests.first().arguments["multiple"].toBool());
}

TEST_F(ImageImport, SeveralAllowedAndOnePickedGivesAListOfOne)
{
    host.openDialogAnswers.enqueue({file("one.png", "x")});
    const auto result = run(true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 1);
}

TEST_F(ImageImport, CancelShowsNothingAndReadsNothing)
{
    // An empty path list is how the fake dialog reports a cancel.
    host.openDialogAnswers.enqueue({});
    EXPECT_EQ(run(true), std::nullopt);
    EXPECT_TRUE(host.alerts.isEmpty());
    EXPECT_EQ(readRequests(), 0);
}

TEST_F(ImageImport, AnUnreadableFileStopsTheImportWithOneMessage)
{
    // The middle path names a file that was never written. Reads go one at a time and stop at the
    // first failure, so the host sees two reads and shows one alert.
    host.openDialogAnswers.enqueue({file("1.png", "1"), dir.filePath("missing.png"), file("3.png", "3")});
    EXPECT_EQ(run(true), std::nullopt);
    EXPECT_EQ(host.alerts, QStringList{QStringLiteral("Failed to load image")});
    EXPECT_EQ(readRequests(), 2); // the third file is never read
}

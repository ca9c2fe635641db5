// The fonts the program carries, as start-up registers them: the faces of the family "Outfit" before
// the home screen is built, the others once it has been drawn, without changing what it shows.
#include "host/context/EmbeddedAssetSource.h"
#include "host/context/EmbeddedFileTable.h"
#include "ui/platform/AssetSource.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/shell/Interface.h"

#include "tests/support/FakeHost.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool installed(const char *family)
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

// The face each text of the window is drawn in.
QStringList facesShown(const QWidget &window)
{
    QStringList faces;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const QFontInfo face(label->font());
        faces << label->text() + QStringLiteral(": ") + face.family() + QLatin1Char(' ') + face.styleName() +
                     QLatin1Char(' ') + QString::number(face.weight());
    }
    return faces;
}

TEST(StartFonts, TheHomeScreenFacesComeBeforeItAndTheOthersAfterItsFirstFrameWithoutChangingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
    const rq::context::EmbeddedFiles files = rq::context::embeddedFiles();
    rq::context::EmbeddedAssetSource assets(files.table);
    rq::platform::installAssetSource(&assets);

    {
        QWidget window;
        window.resize(1200, 800);
        rq::shell::mountInterface(&window);
        EXPECT_TRUE(installed("Outfit"));
        EXPECT_FALSE(installed("Outfit SemiBold"));
        EXPECT_FALSE(installed("Outfit ExtraBold"));
        EXPECT_FALSE(installed("Courier Prime"));

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList firstFrame = facesShown(window);
        EXPECT_TRUE(firstFrame.join(QLatin1Char('\n')).contains(QStringLiteral("ReelQuill: Outfit")));
        EXPECT_TRUE(rq::testing::FakeHost::waitUntil([] { return installed("Courier Prime"); }));
        EXPECT_TRUE(installed("Outfit SemiBold"));
        EXPECT_TRUE(installed("Outfit ExtraBold"));
        QCoreApplication::processEvents(); // the launch-argument query
        EXPECT_EQ(facesShown(window), firstFrame);
    }
    rq::platform::installAssetSource(nullptr);
}

} // namespace

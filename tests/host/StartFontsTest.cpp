// The fonts the program carries, as start-up registers them: the logo face before the home screen
// is built, the screenplay faces once it has been drawn.
#include "host/context/EmbeddedAssetSource.h"
#include "host/context/EmbeddedFileTable.h"
#include "ui/platform/AssetSource.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/shell/Interface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool installed(const char *family)
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

TEST(StartFonts, TheLogoFaceComesBeforeTheHomeScreenAndTheScreenplayFacesAfterItsFirstFrame)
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
        EXPECT_FALSE(installed("Courier Prime"));

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer waited;
        waited.start();
        while (!installed("Courier Prime") && waited.elapsed() < 5000)
            QTest::qWait(10);
        EXPECT_TRUE(installed("Courier Prime"));
        QCoreApplication::processEvents(); // the launch-argument query
    }
    rq::platform::installAssetSource(nullptr);
}

} // namespace

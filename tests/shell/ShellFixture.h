#pragma once

#include "tests/support/FakeHost.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace rq::testing {

// The whole window over a fake host, with settings of its own and the light theme.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::installKeyValueStore(platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        shell::applyTheme(QStringLiteral("light"));
    }

    // The store reads the settings and the window shows at the default size.
    void showWindow()
    {
        store = project::createAppStore(platform::keyValueStore());
        app = std::make_unique<shell::App>(*store);
        app->resize(1200, 800);
        app->show();
    }

public:
    QTemporaryDir dir;
    FakeHost host;
    std::unique_ptr<store::AppStore> store;
    std::unique_ptr<shell::App> app;
};

} // namespace rq::testing

#include "ui/shell/Interface.h"

#include "ui/platform/KeyValueStore.h"
#include "ui/platform/PageServices.h"
#include "ui/project/GlobalSettings.h"
#include "ui/shell/App.h"
#include "ui/shell/ErrorBoundary.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"

#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

namespace rq::shell {

namespace {

void buildInterface(std::unique_ptr<store::AppStore> created, QWidget *window)
{
    store::AppStore *store = created.get();
    auto *boundary = new ErrorBoundary(window);
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window)) {
        mainWindow->setCentralWidget(boundary);
    } else {
        auto *layout = window->layout() ? window->layout() : new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(boundary);
    }
    // The window's children go in the order they came: the store, which the views use until they
    // are gone, comes after them.
    store->setParent(window);
    created.release();

    App *app = nullptr;
    ErrorBoundary::guard(boundary, "App", [&] {
        app = new App(*store, boundary);
        boundary->setChild(app);
    });
    if (app)
        app->start();
}

} // namespace

std::function<void(QWidget *window)> prepareInterface()
{
    // The fonts are registered while the store reads the settings.
    const std::function<void()> finishFonts = startRegisteringEmbeddedFonts();
    auto created = std::make_shared<std::unique_ptr<store::AppStore>>(
        project::createAppStore(platform::keyValueStore()));
    finishFonts();
    // The stored theme is in force from the first frame, so the program opens as it was left.
    applyTheme((*created)->state().globalSettings["theme"].toQString());
    return [created](QWidget *window) {
        if (*created)
            buildInterface(std::move(*created), window);
    };
}

void mountInterface(QWidget *window)
{
    prepareInterface()(window);
}

} // namespace rq::shell

/*
 * Tests drive the application shell through its widgets and the store: they click widgets found by
 * object name, then check the store's state, which views exist and what was written to the
 * key-value store. The fixture supplies app, store, host and dir, and build() shows the window.
 * Widgets taken off the screen are hidden at once but deleted only when deferred-delete events are
 * flushed, so tests flush before expecting a lookup to fail. The FakeHost records bridge requests
 * and alerts, so tests assert on the commands sent and the messages shown. Two local overrides, a
 * storage that refuses writes and a host whose window commands fail, drive the failure paths.
 */
#include "ShellFixture.h"
#include "tests/support/CurrentView.h"

#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/App.h"
#include "ui/shell/ErrorBoundary.h"
#include "ui/shell/ExportMenu.h"
#include "ui/shell/HomeScreen.h"
#include "ui/shell/Interface.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/Theme.h"
#include "ui/shell/Titlebar.h"
#include "ui/shell/UnderConstructionView.h"
#include "ui/store/AppStore.h"
#include "ui/theme/ThemeTable.h"
#include "ui/editor/ScriptEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using rq::core::Value;
using rq::testing::FakeHost;
namespace shell = rq::shell;

namespace {

// Adds helpers over the fixture: a window build, a fresh read of the stored settings, and a typed
// lookup under the app.
class ShellTest : public rq::testing::ShellFixture
{
protected:
    // Tests that make their own store, window or app skip this and mount things themselves.
    void build() { showWindow(); }

    // Reads from the process-wide key-value store on each call, so assertions see what was
    // actually written rather than the store's in-memory copy.
    Value storedSettings() const { return rq::project::loadGlobalSettings(rq::platform::keyValueStore()); }

    // A view taken off the screen goes at once and is deleted once the event that led there is over.
    static void finishTheEvent() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Qt's findChild searches recursively, and an empty name matches any object name, so find<T>()
    // returns the first descendant of that type, or null once it has been deleted.
    template<typename T>
    T *find(const QString &name = {}) const
    {
        return app->findChild<T *>(name);
    }

};

// The home screen stands alone under the title bar; the settings dialog does not exist until
// opened, then covers the whole app rect.
TEST_F(ShellTest, HomeShowsNeitherSidebarNorToolbarButTheSettingsOpenOverIt)
{
    build();
    EXPECT_NE(find<shell::Titlebar>(), nullptr);
    EXPECT_NE(find<shell::HomeScreen>(), nullptr);
    EXPECT_EQ(find<shell::Sidebar>(), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("toolbar")), nullptr);
    EXPECT_EQ(find<shell::SettingsDialog>(), nullptr);

    QTest::mouseClick(find<QPushButton>(QStringLiteral("globalSettingsButton")), Qt::LeftButton);
    auto *dialog = find<shell::SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->geometry(), app->rect()); // the title bar is covered too

    // A click near the top-left corner hits the dialog itself rather than its close button, and
    // the store flag must stay set.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5)); // the overlay does nothing
    EXPECT_TRUE(store->state().isSettingsOpen);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("settingsCloseButton")), Qt::LeftButton);
    EXPECT_FALSE(store->state().isSettingsOpen);
    // The check accepts either a deleted or a hidden dialog after closing.
    EXPECT_TRUE(find<shell::SettingsDialog>() == nullptr || !find<shell::SettingsDialog>()->isVisible());
}

// Each view switch replaces the workspace content: the old view is hidden at once and deleted when
// deferred deletes are flushed.
TEST_F(ShellTest, OnlyTheCurrentViewExistsAndTheSidebarMarksIt)
{
    build();
    QPointer<QWidget> home = find<shell::HomeScreen>();
    // Starting a new project leaves home for the dashboard, which brings in the sidebar and the
    // toolbar.
    QTest::mouseClick(find<QWidget>(QStringLiteral("newProjectCard")), Qt::LeftButton);
    ASSERT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    // QPointer turns null once its widget is deleted, so this passes whether the home screen is
    // already gone or only hidden.
    EXPECT_FALSE(home && home->isVisible());
    finishTheEvent();
    EXPECT_EQ(find<shell::HomeScreen>(), nullptr);
    ASSERT_NE(find<shell::Sidebar>(), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("toolbar")), nullptr);

    // Collects the viewId of each sidebar button whose space-separated class property contains
    // active; exactly one entry is expected each time.
    auto activeEntries = [this] {
        QStringList active;
        for (QPushButton *button : find<shell::Sidebar>()->findChildren<QPushButton *>())
            if (button->property("class").toString().split(' ').contains(QStringLiteral("active")))
                active << button->property("viewId").toString();
        return active;
    };
    EXPECT_EQ(activeEntries(), QStringList{QStringLiteral("dashboard")});

    QPointer<QWidget> dashboard = rq::testing::currentView(app.get());
    ASSERT_TRUE(dashboard);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("nav_characters")), Qt::LeftButton);
    EXPECT_EQ(store->state().currentView, QStringLiteral("characters"));
    EXPECT_EQ(activeEntries(), QStringList{QStringLiteral("characters")});
    EXPECT_FALSE(dashboard && dashboard->isVisible());
    finishTheEvent();
    // isAncestorOf is false once the view is detached or deleted, so this holds in either case.
    EXPECT_FALSE(dashboard && app->isAncestorOf(dashboard));

    QPointer<QWidget> characters = rq::testing::currentView(app.get());
    QTest::mouseClick(find<QPushButton>(QStringLiteral("nav_characters")), Qt::LeftButton);
    EXPECT_EQ(rq::testing::currentView(app.get()), characters.data()); // the same entry again keeps the view

    QTest::mouseClick(find<QPushButton>(QStringLiteral("nav_dashboard")), Qt::LeftButton);
    EXPECT_NE(rq::testing::currentView(app.get()), dashboard.data()); // coming back builds it afresh
    // Flushing deletes the characters view just replaced, so both guards read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dashboard);
    EXPECT_FALSE(characters);
}

// A view id with no view of its own keeps the sidebar and toolbar and shows a placeholder whose
// heading is the id itself, here reports.
TEST_F(ShellTest, AnUnknownViewShowsThePlaceholderInsideTheWorkspace)
{
    build();
    store->setCurrentView(QStringLiteral("reports"));
    auto *placeholder = qobject_cast<shell::UnderConstructionView *>(rq::testing::currentView(app.get()));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->findChild<QLabel *>(QStringLiteral("underConstructionHeading"))->text(), QStringLiteral("reports"));
    EXPECT_NE(find<shell::Sidebar>(), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("toolbar")), nullptr);
}

// The PDF dialog follows the root state's flag both ways: set, it covers the whole app; cleared,
// it is hidden at once and deleted after the flush.
TEST_F(ShellTest, ThePdfDialogOpensOverTheWindowWhileItsFlagIsSet)
{
    build();
    app->lifecycle().startNewProject();
    app->rootState().setPdfDialogOpen(true);
    auto *dialog = find<QWidget>(QStringLiteral("pdfExportDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->geometry(), app->rect());
    app->rootState().setPdfDialogOpen(false);
    EXPECT_FALSE(dialog->isVisible());
    finishTheEvent();
    EXPECT_EQ(find<QWidget>(QStringLiteral("pdfExportDialog")), nullptr);
}

// Closing goes home without discarding: the project value is the same object and the state stays
// dirty, so the unsaved edit is kept.
TEST_F(ShellTest, CloseProjectGoesHomeAndKeepsTheProject)
{
    build();
    app->lifecycle().startNewProject();
    // Editing the title marks the state dirty, which the close must leave as it is.
    store->updateMetadata(Value::object({{"title", Value("Kept")}}));
    const Value held = store->state().projectData;
    QTest::mouseClick(find<QPushButton>(QStringLiteral("closeProjectButton")), Qt::LeftButton);
    EXPECT_EQ(store->state().currentView, QStringLiteral("home"));
    EXPECT_TRUE(store->state().projectData.isSameAs(held));
    EXPECT_TRUE(store->state().isDirty);
    finishTheEvent();
    EXPECT_EQ(find<shell::Sidebar>(), nullptr);
}

// Recent entries are listed newest first; a remove button drops only its own entry without reading
// the file, and a failed open leaves the list as it was.
TEST_F(ShellTest, RecentRowsOpenAndTheirRemoveButtonsRemoveWithoutOpening)
{
    // Entries a, b and c are added before build so the home screen lists them when it is made;
    // none of these files is ever written to dir.
    auto &storage = rq::platform::keyValueStore();
    for (const char *name : {"a", "b", "c"})
        rq::project::addRecentProject(storage, dir.filePath(QString::fromLatin1(name) + ".reelquill"), QString::fromLatin1(name));
    build();
    auto rows = [this] { return find<shell::HomeScreen>()->findChildren<QWidget *>(QStringLiteral("recentRow")); };
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(rows().at(0)->property("path").toString(), dir.filePath("c.reelquill")); // newest first

    QWidget *middle = rows().at(1);
    auto *remove = middle->findChild<QPushButton *>(QStringLiteral("removeRecentButton"));
    // The button is made visible before the click so it is delivered to a shown button.
    remove->show();
    QTest::mouseClick(remove, Qt::LeftButton);
    // Flushing deferred deletes removes the old row widgets, so rows() counts only the rebuilt
    // list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rq::project::loadRecentProjects(storage).size(), 2u);
    EXPECT_EQ(rows().size(), 2);
    // Pending events run before checking that removing an entry never asked the host to read a
    // file.
    QCoreApplication::processEvents();
    for (const auto &request : host.requests)
        EXPECT_NE(request.command, rq::platform::Command::readFileBytes);

    // The file of an entry is gone: the open fails with the host's message, the entry stays.
    app->start();
    QSignalSpy opened(&app->lifecycle(), &rq::project::ProjectLifecycle::openFinished);
    QTest::mouseClick(rows().at(0), Qt::LeftButton);
    ASSERT_TRUE(opened.wait(5000));
    // The failure is reported once, the host's own text following the app's prefix.
    ASSERT_EQ(host.alerts.size(), 1);
    EXPECT_TRUE(host.alerts.first().startsWith(QStringLiteral("Failed to open file: failed to open file")));
    EXPECT_EQ(rq::project::loadRecentProjects(storage).size(), 2u);

    // Each pass looks the top row up again because the previous remove rebuilt the list; two
    // removes empty it.
    for (int i = 0; i < 2; ++i) {
        auto *button = rows().at(0)->findChild<QPushButton *>(QStringLiteral("removeRecentButton"));
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(rows().size(), 0);
    EXPECT_NE(find<QLabel>(QStringLiteral("recentEmpty")), nullptr);
    EXPECT_EQ(rq::project::loadRecentProjects(storage).size(), 0u);
}

// Selects by visible text and emits activated by hand, because setCurrentIndex alone does not emit
// activated, which Qt sends only for user choices. The ASSERT returns from this helper only, not
// from the calling test.
void choose(QComboBox *box, const QString &label)
{
    const int index = box->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Each control writes the global settings as soon as it changes; storedSettings reads them back
// from storage after every step.
TEST_F(ShellTest, SettingsDialogStoresEveryChangeAtOnce)
{
    build();
    store->setSettingsOpen(true);
    auto *dialog = find<shell::SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    auto *autoSave = dialog->findChild<QComboBox *>(QStringLiteral("autoSaveSelect"));
    auto *theme = dialog->findChild<QComboBox *>(QStringLiteral("themeSelect"));
    auto *slider = dialog->findChild<QSlider *>(QStringLiteral("fontSizeSlider"));
    auto *sizeText = dialog->findChild<QLabel *>(QStringLiteral("fontSizeText"));
    auto *spellcheck = dialog->findChild<QCheckBox *>(QStringLiteral("spellcheckBox"));
    auto *currency = dialog->findChild<QComboBox *>(QStringLiteral("currencySelect"));

    // Defaults when storage holds no settings: five-minute auto-save, light theme, 16px font,
    // spellcheck on and the rupee.
    EXPECT_EQ(autoSave->currentText(), QStringLiteral("Every 5 Minutes"));
    EXPECT_EQ(theme->currentText(), QStringLiteral("Light Mode"));
    EXPECT_EQ(sizeText->text(), QStringLiteral("16px"));
    EXPECT_TRUE(spellcheck->isChecked());
    EXPECT_EQ(currency->currentText(), QStringLiteral("\u20B9 (INR)"));

    choose(autoSave, QStringLiteral("Every 10 Minutes"));
    // The label's minutes are stored as a plain number: Every 10 Minutes becomes 10.
    EXPECT_EQ(storedSettings()["autoSave"], Value(10));
    choose(theme, QStringLiteral("Dark Mode"));
    EXPECT_EQ(storedSettings()["theme"], Value("dark"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("dark"));
    EXPECT_EQ(app->rootState().toggledTheme(), QStringLiteral("light")); // the toolbar's toggle keeps its own

    // The probe subscribes to globalSettings and records fontSize each time a new value is passed
    // on; four Right presses from 16 must give four updates, 17, 18, 19 and 20, not a single one
    // at the end.
    QList<double> passed;
    QObject probe;
    store->subscribe(&probe, [](const rq::store::AppState &s) { return s.globalSettings; },
                     [&](const Value &settings) { passed << settings["fontSize"].toNumber(); });
    slider->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(passed, (QList<double>{17, 18, 19, 20}));
    EXPECT_EQ(storedSettings()["fontSize"], Value(20));
    EXPECT_EQ(sizeText->text(), QStringLiteral("20px"));

    // Clicking at x=8, mid-height, lands on the indicator at the left edge, so the box toggles
    // from checked and false is stored.
    QTest::mouseClick(spellcheck, Qt::LeftButton, {}, QPoint(8, spellcheck->height() / 2));
    EXPECT_EQ(storedSettings()["spellcheck"], Value(false));
    // The stored currency is the symbol alone, without the code in brackets.
    choose(currency, QStringLiteral("\u20AC (EUR)"));
    EXPECT_EQ(storedSettings()["currency"], Value("\u20AC"));

    QTest::mouseClick(find<QPushButton>(QStringLiteral("settingsCloseButton")), Qt::LeftButton);
    EXPECT_EQ(store->state().globalSettings["currency"], Value("\u20AC")); // closing keeps the changes
}

// The select is compared with the stored setting, not with the applied theme: choosing Light while
// light is stored does nothing, even though the screen is dark.
TEST_F(ShellTest, ChoosingTheThemeAlreadyShownChangesNothing)
{
    build();
    store->setSettingsOpen(true);
    auto *theme = find<shell::SettingsDialog>()->findChild<QComboBox *>(QStringLiteral("themeSelect"));
    shell::applyTheme(QStringLiteral("dark")); // as the toolbar's toggle does
    choose(theme, QStringLiteral("Light Mode"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("dark"));
    EXPECT_EQ(theme->currentText(), QStringLiteral("Light Mode"));
    // Dark then Light are real changes each time, so the light theme is applied and stored.
    choose(theme, QStringLiteral("Dark Mode"));
    choose(theme, QStringLiteral("Light Mode"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("light"));
    EXPECT_EQ(storedSettings()["theme"], Value("light"));
}

// Stored values outside the options, autoSave 3 and theme sepia, show as the first option but are
// not written back; storage keeps 3 until the user chooses.
TEST_F(ShellTest, StoredValuesOutsideTheOptionsShowTheFirstOptionUntilChosen)
{
    rq::platform::keyValueStore().write(rq::project::globalSettingsKey,
                                        QStringLiteral(R"({"autoSave":3,"theme":"sepia","fontSize":16})"));
    build();
    store->setSettingsOpen(true);
    auto *dialog = find<shell::SettingsDialog>();
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("autoSaveSelect"))->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("themeSelect"))->currentText(), QStringLiteral("Light Mode"));
    // Keys absent from the stored JSON, spellcheck and currency, show their defaults.
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("spellcheckBox"))->isChecked());
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("currencySelect"))->currentText(), QStringLiteral("\u20B9 (INR)"));
    EXPECT_EQ(storedSettings()["autoSave"], Value(3));
}

// Storage that refuses every write.
class RefusingStorage : public rq::platform::KeyValueStore
{
public:
    // Reads find nothing, so a store built on this starts without stored settings.
    std::optional<QString> read(const QString &) const override { return std::nullopt; }
    // Every write throws StorageError; the test below checks that the screen and theme stay as
    // they were after it.
    void write(const QString &, const QString &) override { throw rq::platform::StorageError("quota exceeded"); }
};

// The store and app are built on the refusing storage without build(); a refused write must put
// the select back, and leave the applied theme, the in-memory setting and the checkbox unchanged.
TEST_F(ShellTest, ARefusedSettingsWriteKeepsTheOldValueOnScreenAndTheTheme)
{
    RefusingStorage storage;
    store = rq::project::createAppStore(storage);
    app = std::make_unique<shell::App>(*store);
    store->setSettingsOpen(true);
    auto *dialog = find<shell::SettingsDialog>();
    auto *theme = dialog->findChild<QComboBox *>(QStringLiteral("themeSelect"));
    choose(theme, QStringLiteral("Dark Mode"));
    EXPECT_EQ(theme->currentText(), QStringLiteral("Light Mode"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("light"));
    EXPECT_EQ(store->state().globalSettings["theme"], Value("light"));
    auto *spellcheck = dialog->findChild<QCheckBox *>(QStringLiteral("spellcheckBox"));
    spellcheck->click();
    EXPECT_TRUE(spellcheck->isChecked());
}

TEST_F(ShellTest, StartAppliesTheStoredThemeAndSurvivesBrokenSettings)
{
    struct Case
    {
        const char *stored;
        const char *theme;
    };
    // Cases run dark, broken, light in that order, so each start must take its theme from its own
    // stored text, not keep the previous pass's theme; text that is not JSON falls back to light.
    for (const Case &c : {Case{R"({"theme":"dark"})", "dark"}, Case{"{not json", "light"}, Case{R"({"theme":"light"})", "light"}}) {
        SCOPED_TRACE(c.stored);
        rq::platform::keyValueStore().write(rq::project::globalSettingsKey, QString::fromUtf8(c.stored));
        // Each pass mounts the interface into a fresh main window that is destroyed, with its App,
        // at the end of the pass.
        QMainWindow window;
        shell::mountInterface(&window);
        auto *root = window.findChild<shell::App *>();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(rq::theme::currentTheme(), QString::fromLatin1(c.theme));
        EXPECT_EQ(root->rootState().toggledTheme(), QStringLiteral("light")); // the toolbar's toggle keeps its own
        EXPECT_NE(window.findChild<shell::HomeScreen *>(), nullptr);
        QCoreApplication::processEvents(); // the launch-argument query
    }
}

// The toggle keeps its own theme, light at start, so its first press switches to dark, already
// applied, and its second goes light; neither press changes the stored setting.
TEST_F(ShellTest, AfterADarkStartTheToggleShowsTheMoonAndItsFirstPressStaysDark)
{
    rq::platform::keyValueStore().write(rq::project::globalSettingsKey, QStringLiteral(R"({"theme":"dark"})"));
    QMainWindow window;
    shell::mountInterface(&window);
    window.show();
    QCoreApplication::processEvents(); // the launch-argument query
    ASSERT_EQ(rq::theme::currentTheme(), QStringLiteral("dark"));
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("newProjectCard")), Qt::LeftButton);
    // The moon is made first, then the sun; one of them shows.
    const QList<QPushButton *> toggles = window.findChildren<QPushButton *>(QStringLiteral("toggleThemeButton"));
    ASSERT_EQ(toggles.size(), 2);
    QPushButton *moon = toggles[0];
    QPushButton *sun = toggles[1];
    ASSERT_TRUE(FakeHost::waitUntil([&] { return moon->isVisible() || sun->isVisible(); })); // the workspace is shown
    EXPECT_TRUE(moon->isVisible());
    EXPECT_FALSE(sun->isVisible());

    QTest::mouseClick(moon, Qt::LeftButton);
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("dark"));
    EXPECT_TRUE(sun->isVisible());
    EXPECT_FALSE(moon->isVisible());
    QTest::mouseClick(sun, Qt::LeftButton);
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("light"));
    EXPECT_TRUE(moon->isVisible());
    // The toggle changed the applied theme, but storage still holds the dark written at the start.
    EXPECT_EQ(storedSettings()["theme"], Value("dark"));
}

// What the error page of `boundary` tells under "Details", or nothing while it shows no error page.
QString errorDetails(const shell::ErrorBoundary &boundary)
{
    const auto *page = boundary.findChild<QWidget *>(QStringLiteral("errorPage"));
    const auto *details = boundary.findChild<QPlainTextEdit *>(QStringLiteral("errorDetails"));
    return page && details && page->isVisibleTo(&boundary) ? details->toPlainText() : QString();
}

// Each BuildScope adds its name while alive; a throw gives the message, a blank line, then the
// names innermost first, each indented four spaces after in, ending with the name passed to guard.
TEST_F(ShellTest, AFailureWhileBuildingShowsTheErrorPageWithTheViewsBeingBuilt)
{
    shell::ErrorBoundary boundary;
    auto *child = new QWidget;
    boundary.setChild(child);
    auto *inner = new QWidget(child);
    // guard is handed a widget two levels below the boundary, and the error still reaches that
    // boundary.
    const bool built = shell::ErrorBoundary::guard(inner, "App", [] {
        shell::BuildScope outer("Workspace");
        shell::BuildScope view("CharactersView");
        throw std::runtime_error("photo missing");
    });
    EXPECT_FALSE(built);
    EXPECT_EQ(errorDetails(boundary), QStringLiteral("photo missing\n\n    in CharactersView\n    in Workspace\n    in App"));
    EXPECT_EQ(boundary.findChild<QLabel *>(QStringLiteral("errorHeading"))->text(), QStringLiteral("Something went wrong."));
    EXPECT_FALSE(child->isVisible());

    // Every scope closed on the way out: a later failure names only the views it was building.
    shell::ErrorBoundary later;
    auto *laterChild = new QWidget;
    later.setChild(laterChild);
    EXPECT_FALSE(shell::ErrorBoundary::guard(laterChild, "Sidebar", [] { throw std::runtime_error("no icons"); }));
    EXPECT_EQ(errorDetails(later), QStringLiteral("no icons\n\n    in Sidebar"));
}

// A subscriber throwing during a store update is caught at the boundary, which names the view
// owning the subscription; the update itself still applies.
TEST_F(ShellTest, AViewThatFailsWhileRedrawingShowsTheErrorPageNamingIt)
{
    store = rq::project::createAppStore(rq::platform::keyValueStore());
    shell::ErrorBoundary boundary;
    auto *root = new shell::App(*store);
    boundary.setChild(root);
    boundary.resize(1200, 800);
    boundary.show();
    root->lifecycle().startNewProject();
    QWidget *view = rq::testing::currentView(root);
    ASSERT_NE(view, nullptr);
    // The view owns the subscription and its selector picks characters, so the update below
    // changes the selected value and runs the throwing callback.
    store->subscribe(view, [](const rq::store::AppState &s) { return s.projectData["characters"]; },
                     [](const Value &) { throw std::runtime_error("list cannot be drawn"); });

    store->updateProjectData(Value::object({{"characters", Value::emptyArray()}}));
    EXPECT_TRUE(store->state().isDirty); // the action itself went through
    // The expected name is the last part of the class name, so a::b::C gives C.
    const QString viewName = QString::fromLatin1(view->metaObject()->className()).section(QStringLiteral("::"), -1);
    EXPECT_EQ(errorDetails(boundary), QStringLiteral("list cannot be drawn\n\n    in ") + viewName);
}

// The title bar and its title carry dragRegion true and the action area false; each window button
// has a tooltip and sends its own host command.
TEST_F(ShellTest, TitlebarIsTheDragRegionAndItsButtonsCallTheWindow)
{
    build();
    auto *bar = find<shell::Titlebar>();
    EXPECT_TRUE(bar->property("dragRegion").toBool());
    EXPECT_TRUE(bar->findChild<QWidget *>(QStringLiteral("titlebarTitle"))->property("dragRegion").toBool());
    EXPECT_FALSE(bar->findChild<QWidget *>(QStringLiteral("titlebarActions"))->property("dragRegion").toBool());
    const struct
    {
        const char *button;
        const char *tooltip;
        QString command;
    } buttons[] = {{"minimizeButton", "Minimize", rq::platform::Command::minimizeWindow},
                   {"maximizeButton", "Maximize", rq::platform::Command::toggleMaximizeWindow},
                   {"closeButton", "Close", rq::platform::Command::closeWindow}};
    for (const auto &b : buttons) {
        auto *button = bar->findChild<QPushButton *>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tooltip));
        QTest::mouseClick(button, Qt::LeftButton);
        // Each click adds a request, so the last one belongs to the button just pressed.
        EXPECT_EQ(host.requests.last().command, b.command);
    }
}

// A host whose window operations all fail.
class FailingWindowHost : public FakeHost
{
public:
    // Window commands are recognised by their plugin:window| prefix: they are recorded like any
    // request but answered with an error, while every other command goes to FakeHost unchanged.
    void post(rq::platform::BridgeRequest request, rq::platform::AnswerCallback settle) override
    {
        if (!request.command.startsWith(QStringLiteral("plugin:window|")))
            return FakeHost::post(std::move(request), std::move(settle));
        requests.push_back(request);
        // The error is settled from a zero-delay timer, so the caller sees it on a later turn of
        // the event loop, not within post.
        QTimer::singleShot(0, [settle] { settle(rq::platform::BridgeAnswer::fromError(QStringLiteral("window is gone"))); });
    }
};

// Each window button reports its failure with its own prefix followed by the host's text.
TEST_F(ShellTest, AFailingWindowOperationShowsItsOwnPrefix)
{
    // It is made before build(), and its alerts, not the fixture host's, receive the messages.
    FailingWindowHost failing;
    build();
    auto *bar = find<shell::Titlebar>();
    const struct
    {
        const char *button;
        const char *message;
    } cases[] = {{"minimizeButton", "minimize error: window is gone"},
                 {"maximizeButton", "maximize error: window is gone"},
                 {"closeButton", "close error: window is gone"}};
    for (const auto &c : cases) {
        // Alerts are cleared each pass so the wait sees only this button's message.
        failing.alerts.clear();
        QTest::mouseClick(bar->findChild<QPushButton *>(QString::fromLatin1(c.button)), Qt::LeftButton);
        ASSERT_TRUE(FakeHost::waitUntil([&] { return !failing.alerts.isEmpty(); }));
        EXPECT_EQ(failing.alerts, QStringList{QString::fromLatin1(c.message)});
    }
}

// The open card asks the host for a file: an empty answer changes nothing, a path opens that file
// and goes to the dashboard.
TEST_F(ShellTest, OpenProjectCardOpensThePickedFileAndACancelChangesNothing)
{
    const QString file = dir.filePath("picked.reelquill");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Version 2 with only a title in metadata is enough for the open to succeed.
        f.write(R"({"version":2,"metadata":{"title":"Picked"}})");
    }
    build();
    app->start();
    // The first dialog answer is empty, and the app must stay on home with no alert.
    host.openDialogAnswers.enqueue({});
    QTest::mouseClick(find<QWidget>(QStringLiteral("openProjectCard")), Qt::LeftButton);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return host.openDialogCount == 1; }));
    // Events are processed after the dialog count reaches one, so any work following the empty
    // answer has run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->state().currentView, QStringLiteral("home"));
    EXPECT_TRUE(host.alerts.isEmpty());

    QSignalSpy opened(&app->lifecycle(), &rq::project::ProjectLifecycle::openFinished);
    host.openDialogAnswers.enqueue({file});
    QTest::mouseClick(find<QWidget>(QStringLiteral("openProjectCard")), Qt::LeftButton);
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    EXPECT_EQ(store->state().projectData["metadata"]["title"], Value("Picked"));
    EXPECT_EQ(host.openDialogCount, 2);
}

// The script editor's document font size follows the fontSize setting and is checked again after a
// new application style sheet is applied.
TEST_F(ShellTest, TheScriptKeepsTheScreenplaySizeUnderTheApplicationStyleSheet)
{
    build();
    QTest::mouseClick(find<QWidget>(QStringLiteral("newProjectCard")), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("nav_script")), Qt::LeftButton);
    auto *editor = find<rq::editor::ScriptEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document()->defaultFont().pixelSize(), 16);
    // A font family other than the sidebar's shows the application sheet's font does not reach the
    // editor.
    EXPECT_NE(editor->font().family(), find<shell::Sidebar>()->font().family());

    store->setGlobalSettings(Value::object({{"fontSize", 20}}));
    EXPECT_EQ(editor->document()->defaultFont().pixelSize(), 20);
    shell::applyTheme(QStringLiteral("dark")); // a new style sheet must not reset the size
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->document()->defaultFont().pixelSize(), 20);
}

} // namespace

// A filter on the whole application goes with what it works on: once the root's state or the store
// is gone, presses and keys anywhere reach neither, even while the widget that installed the filter
// waits for its deferred deletion.
TEST_F(ShellTest, ApplicationWideFiltersEndWithTheStateTheyUse)
{
    // The store is replaced by one on the shared storage, and the export menu is mounted in a bare
    // window with no App.
    store = rq::project::createAppStore(rq::platform::keyValueStore());
    QWidget window;
    window.resize(800, 600);
    auto *elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    auto state = std::make_unique<shell::RootViewState>();
    new shell::ExportMenu(*store, *state, &window);
    window.show();
    state->setExportMenuOpen(true);
    auto shownDropDown = [&] {
        QWidget *menu = window.findChild<QWidget *>(QStringLiteral("exportDropDown"));
        return menu && menu->isVisible();
    };
    ASSERT_TRUE(shownDropDown());
    // The state is destroyed while the menu is open: a later press elsewhere must not reach the
    // freed state, so the drop-down stays shown.
    state.reset();
    QTest::mousePress(elsewhere, Qt::LeftButton);
    QTest::mouseRelease(elsewhere, Qt::LeftButton);
    EXPECT_TRUE(shownDropDown()) << "nothing is left to close it";

    // The lifecycle is started and then outlives the store; Ctrl+S must neither begin a save nor
    // ask the host for a save dialog.
    auto lifecycle = std::make_unique<rq::project::ProjectLifecycle>(*store);
    lifecycle->start();
    store.reset();
    QTest::keyClick(elsewhere, Qt::Key_S, Qt::ControlModifier); // the save shortcut, with no store to save
    QCoreApplication::processEvents();
    EXPECT_EQ(lifecycle->savesInProgress(), 0);
    for (const rq::platform::BridgeRequest &request : host.requests)
        EXPECT_NE(request.command, rq::platform::Command::showSaveDialog);
}

// The application's style sheet is the one place of rules: no widget of the shell or the views sets
// style-sheet text of its own, in either theme.
TEST_F(ShellTest, NoWidgetCarriesStyleSheetTextOfItsOwn)
{
    // Every listed view in both themes, plus the editor's context menu, the PDF dialog and the
    // settings dialog, is visited, and any widget with a non-empty styleSheet is reported.
    build();
    QTest::mouseClick(find<QWidget>(QStringLiteral("newProjectCard")), Qt::LeftButton);
    const auto expectNoOwnSheets = [](const char *screen) {
        // QApplication::allWidgets lists every widget in the application, not only those under
        // app, so dialogs and popups are checked too.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->styleSheet().isEmpty())
                continue;
            ADD_FAILURE() << screen << ": " << widget->metaObject()->className() << " \""
                          << widget->objectName().toStdString() << "\" sets " << widget->styleSheet().toStdString();
        }
    };
    for (const char *theme : {"light", "dark"}) {
        shell::applyTheme(QString::fromLatin1(theme));
        for (const char *view : {"dashboard", "characters", "moodboard", "checklists", "budget", "timeline", "documents", "script"}) {
            store->setCurrentView(QString::fromLatin1(view));
            QCoreApplication::processEvents();
            expectNoOwnSheets(view);
        }
        // The loop ends on the script view, so the editor exists for its context menu.
        find<rq::editor::ScriptEditor>()->openContextMenuAt(QPoint(200, 80));
        expectNoOwnSheets("context menu");
        store->setCurrentView(QStringLiteral("dashboard"));
        app->rootState().setPdfDialogOpen(true);
        QCoreApplication::processEvents();
        expectNoOwnSheets("PDF dialog");
        app->rootState().setPdfDialogOpen(false);
        store->setSettingsOpen(true);
        QCoreApplication::processEvents();
        expectNoOwnSheets("settings");
        store->setSettingsOpen(false);
    }
    // Light is applied again so later tests start from the default theme.
    shell::applyTheme(QStringLiteral("light"));
}

/*
 * Tests the window toolbar: its title label with the unsaved mark and elision, the order and
 * tooltips of its buttons, the element-type selector, the export drop-down and its entries, the
 * theme toggle, and the open and save buttons. The fixture builds a store seeded with default
 * project data and a "dark" theme setting, a RootViewState, a ProjectLifecycle and the Toolbar,
 * then shows it at the top of a 900x500 window. Each test drives the store or the view state and
 * reads the result back from the widgets. File dialogs go through a FakeHost whose answers are
 * queued before the click that asks for them.
 */
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/FakeHost.h"
#include "ui/platform/PageServices.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/ElementTypeSelect.h"
#include "ui/shell/ExportMenu.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/Theme.h"
#include "ui/shell/Toolbar.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/theme/ThemeTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace rq;
using namespace rq::shell;

namespace {

class ToolbarTest : public ::testing::Test
{
protected:
    // Embedded assets are installed before the store and any widget is created.
    void SetUp() override
    {
        rq::testing::installEmbeddedAssets();
        settingsWrites = 0;
        // The store's settings callback counts writes instead of saving anything, so
        // ThemeToggleLeavesTheSettingAlone can prove that toggling writes no setting.
        store = std::make_unique<store::AppStore>(project::defaultProjectData(), core::Value::object({{"theme", "dark"}}),
                                                  [this](const core::Value &) { ++settingsWrites; });
        // The dashboard view is where the selector test expects the selector to start hidden.
        store->setCurrentView(store::ViewId::dashboard);
        state = std::make_unique<RootViewState>();
        lifecycle = std::make_unique<project::ProjectLifecycle>(*store);
        window = std::make_unique<QWidget>();
        window->resize(900, 500);
        // The toolbar sits at the top with a stretch below it, so it keeps its own height (the
        // button test expects 48) rather than filling the window.
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        toolbar = new Toolbar(*store, *state, *lifecycle, window.get());
        column->addWidget(toolbar);
        column->addStretch(1);
        window->show();
        // Visibility and geometry checks in the tests only mean something once the window is
        // exposed and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The label is looked up by object name on every call, so it always reads the text after the
    // latest store change.
    QString title() const { return toolbar->findChild<QLabel *>(QStringLiteral("toolbarTitle"))->text(); }
    ElementTypeSelect *selector() const { return toolbar->findChild<ElementTypeSelect *>(); }
    // Several buttons can share an object name; the theme toggle swaps between two different
    // widgets both named "toggleThemeButton". Returns the first visible match, or nullptr.
    QPushButton *button(const char *name) const
    {
        for (QPushButton *b : window->findChildren<QPushButton *>(QString::fromLatin1(name))) {
            if (b->isVisible())
                return b;
        }
        return nullptr;
    }

    // Declared first, so it is destroyed last, after the window and the objects the toolbar uses.
    rq::testing::FakeHost host;
    int settingsWrites = 0;
    std::unique_ptr<store::AppStore> store;
    std::unique_ptr<RootViewState> state;
    std::unique_ptr<project::ProjectLifecycle> lifecycle;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its Qt parent, not by the fixture.
    Toolbar *toolbar = nullptr;
};

} // namespace

TEST_F(ToolbarTest, TitleWithItsUnsavedMark)
{
    // The default project title shows with no mark until something marks the project dirty.
    EXPECT_EQ(title(), QStringLiteral("Untitled Project"));
    // An empty title falls back to "Untitled", and the metadata update marks the project dirty.
    store->updateMetadata(core::Value::object({{"title", ""}}));
    EXPECT_EQ(title(), QStringLiteral("Untitled *"));
    store->setIsDirty(false);
    EXPECT_EQ(title(), QStringLiteral("Untitled"));
    store->updateMetadata(core::Value::object({{"title", "Rain"}}));
    EXPECT_EQ(title(), QStringLiteral("Rain *"));
}

TEST_F(ToolbarTest, ALongTitleIsElidedAndTheUnsavedMarkStays)
{
    // 28 repeats of the 11-character phrase give 308 characters, which are cut to 300, far wider
    // than the window.
    const QString longTitle = QString(QStringLiteral("Long Title ")).repeated(28).left(300);
    store->updateMetadata(core::Value::object({{"title", longTitle}}));
    ASSERT_TRUE(store->state().isDirty);
    auto *label = toolbar->findChild<QLabel *>(QStringLiteral("toolbarTitle"));
    EXPECT_TRUE(title().startsWith(QStringLiteral("Long Title Long")));
    // The ellipsis comes before " *", so elision cuts the title and never the mark.
    EXPECT_TRUE(title().endsWith(QStringLiteral("\u2026 *"))) << title().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(title()), label->contentsRect().width());
    EXPECT_LE(toolbar->width(), window->width()) << "the title does not widen the toolbar";
    // Room again: the whole title shows.
    store->updateMetadata(core::Value::object({{"title", "Rain"}}));
    EXPECT_EQ(title(), QStringLiteral("Rain *"));
    store->updateMetadata(core::Value::object({{"title", longTitle}}));
    store->setIsDirty(false);
    // With the project clean again, the elided title ends in the ellipsis alone.
    EXPECT_TRUE(title().endsWith(QStringLiteral("\u2026"))) << title().toStdString();
}

TEST_F(ToolbarTest, ButtonsCarryTheirTooltips)
{
    const std::pair<const char *, const char *> expected[] = {{"openProjectButton", "Open Project"}, {"saveProjectButton", "Save Project"},
                                                              {"exportOptionsButton", "Export Options"}, {"toggleThemeButton", "Toggle Theme"},
                                                              {"settingsButton", "Settings"}};
    // Starting at -1 lets a button at x = 0 pass. Strictly rising x checks that the buttons run
    // left to right in the listed order.
    int previousX = -1;
    for (const auto &[name, tip] : expected) {
        QPushButton *b = button(name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(tip));
        const int x = b->mapTo(window.get(), QPoint()).x();
        EXPECT_GT(x, previousX) << name;
        previousX = x;
    }
    EXPECT_EQ(toolbar->height(), 48);
}

TEST_F(ToolbarTest, SelectorOnlyInTheScriptViewAndItNeverSetsTheType)
{
    // The dashboard view is current, so the selector is hidden.
    EXPECT_FALSE(selector()->isVisible());
    store->setCurrentView(store::ViewId::script);
    EXPECT_TRUE(selector()->isVisible());
    state->setCurrentElementType(QStringLiteral("action"));
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Action"));
    state->setCurrentElementType(QStringLiteral("paragraph"));
    // The test expects "paragraph" to display as "Scene Heading".
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Scene Heading"));
    // Seven entries. Each item's data holds the lowercase type key that is posted when the entry
    // is picked, and its text holds the label.
    ASSERT_EQ(selector()->count(), 7);
    EXPECT_EQ(selector()->itemText(4), QStringLiteral("Parenthetical"));
    EXPECT_EQ(selector()->itemData(4).toString(), QStringLiteral("parenthetical"));

    QStringList posted;
    QObject context;
    // Collects the detail of each changeFormatEvent. The listener is tied to the local context
    // object.
    platform::listenAppEvent(changeFormatEvent, &context, [&](const core::Value &detail) { posted << detail.toQString(); });
    state->setCurrentElementType(QStringLiteral("action"));
    // Emitting activated directly stands in for a pick from the popup, without opening it.
    Q_EMIT selector()->activated(3); // the user picks "Dialogue"
    EXPECT_EQ(posted, QStringList{QStringLiteral("dialogue")});
    // The shown entry follows the view state, not the pick; it changes only when the state's type
    // changes.
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Action")); // until the editor reports
    EXPECT_EQ(state->currentElementType(), QStringLiteral("action"));
    // Index 1 is "Action", the entry already shown, so nothing more is posted.
    Q_EMIT selector()->activated(1); // the entry already shown
    EXPECT_EQ(posted.size(), 1);
    state->setCurrentElementType(QStringLiteral("dialogue"));
    EXPECT_EQ(selector()->currentText(), QStringLiteral("Dialogue"));

    store->setCurrentView(store::ViewId::characters);
    EXPECT_FALSE(selector()->isVisible());
}

// The export drop-down while it is shown (a closed one may wait to be deleted), or nullptr.
QWidget *shownDropDown(const QWidget *window)
{
    // A closed drop-down can linger as a child until it is deleted, so only a visible one counts.
    for (QWidget *menu : window->findChildren<QWidget *>(QStringLiteral("exportDropDown"))) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

TEST_F(ToolbarTest, ExportMenuOpensClosesAndClosesOnPressesOutside)
{
    QPushButton *options = button("exportOptionsButton");
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(state->isExportMenuOpen());
    QWidget *dropDown = shownDropDown(window.get());
    ASSERT_TRUE(dropDown && dropDown->isVisible());
    // Right below the button, right edges lined up, at least 120 px wide.
    const QPoint buttonCorner = options->mapTo(window.get(), QPoint(options->width(), options->height()));
    // QRect::right() is left + width - 1, so adding 1 gives the drop-down's outer right edge.
    EXPECT_EQ(dropDown->geometry().right() + 1, buttonCorner.x());
    // An 8-pixel gap separates the button's bottom edge from the drop-down.
    EXPECT_EQ(dropDown->y(), buttonCorner.y() + 8);
    EXPECT_GE(dropDown->width(), 120);

    // Pressing the button again closes it.
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_FALSE(state->isExportMenuOpen());

    // A press on another button closes the menu before that button acts.
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(state->isExportMenuOpen());
    bool menuOpenWhenSettingsOpened = true;
    // Fires when isSettingsOpen changes and records whether the export menu was still open at that
    // moment. False then proves the menu closed before the settings button acted.
    store->subscribe(window.get(), [](const store::AppState &s) { return s.isSettingsOpen; },
                     [&](bool) { menuOpenWhenSettingsOpened = state->isExportMenuOpen(); });
    QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
    EXPECT_TRUE(store->state().isSettingsOpen);
    EXPECT_FALSE(menuOpenWhenSettingsOpened);
    EXPECT_FALSE(state->isExportMenuOpen());

    // Presses inside the drop-down leave it to its entries.
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(state->isExportMenuOpen());
    ASSERT_TRUE(shownDropDown(window.get()));
    // A press at (2, 2) lands inside the drop-down's own area.
    QTest::mousePress(shownDropDown(window.get()), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(state->isExportMenuOpen());
}

TEST_F(ToolbarTest, ExportEntries)
{
    QTest::mouseClick(button("exportOptionsButton"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("exportPdfEntry")), Qt::LeftButton);
    EXPECT_FALSE(state->isExportMenuOpen());
    EXPECT_TRUE(state->isPdfDialogOpen());

    // "Export TXT" closes the menu at once, before the file is chosen.
    QTest::mouseClick(button("exportOptionsButton"), Qt::LeftButton);
    // The answer is queued before the click so the save dialog the entry opens has one to take.
    host.saveDialogAnswers.enqueue(std::nullopt);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("exportTxtEntry")), Qt::LeftButton);
    EXPECT_FALSE(state->isExportMenuOpen());
    // Polls until the host has been asked for a save dialog once.
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return host.saveDialogCount == 1; }));
    // The suggested file name is the project title plus ".txt".
    EXPECT_EQ(host.requests.last().arguments["defaultPath"].toQString(), QStringLiteral("Untitled Project.txt"));
}

TEST_F(ToolbarTest, ThemeToggleLeavesTheSettingAlone)
{
    // The toggle's own state starts at "light" even though the stored setting is "dark".
    ASSERT_EQ(state->toggledTheme(), QStringLiteral("light"));
    QPushButton *moon = button("toggleThemeButton");
    QTest::mouseClick(moon, Qt::LeftButton);
    EXPECT_EQ(state->toggledTheme(), QStringLiteral("dark"));
    EXPECT_EQ(theme::currentTheme(), QStringLiteral("dark"));
    QPushButton *sun = button("toggleThemeButton");
    // Toggling replaces the visible toggle button with a different widget of the same name.
    EXPECT_NE(sun, moon);
    QTest::mouseClick(sun, Qt::LeftButton);
    EXPECT_EQ(state->toggledTheme(), QStringLiteral("light"));
    EXPECT_EQ(theme::currentTheme(), QStringLiteral("light"));
    EXPECT_EQ(button("toggleThemeButton"), moon);
    EXPECT_EQ(settingsWrites, 0);
    // The stored setting is still "dark" after two toggles, and the write count above is 0.
    EXPECT_EQ(store->state().globalSettings["theme"].toQString(), QStringLiteral("dark"));
}

TEST_F(ToolbarTest, OpenAndSaveAskForFiles)
{
    // One empty answer is queued for the open dialog before the click that asks for it.
    host.openDialogAnswers.enqueue({});
    QTest::mouseClick(button("openProjectButton"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return host.openDialogCount == 1; }));
    host.saveDialogAnswers.enqueue(std::nullopt);
    QTest::mouseClick(button("saveProjectButton"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return host.saveDialogCount == 1; }));
}

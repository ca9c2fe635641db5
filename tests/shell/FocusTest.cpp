/*
 * Drives the whole window with real key presses and checks where the keyboard focus goes and
 * whether it can be seen. `FocusTest` adds helpers on top of `KeyboardTest`: the focus now, the
 * focus after deferred work has run, a dashboard stat card found by its label, and a check for
 * title-bar stops. The tests cover the Tab order of the script view, the focus after actions
 * listed in an indexed table, that each Tab stop of the scrolling views comes into sight, and
 * pixel checks of focus marks in both themes. Every test calls `build()` (directly or in `SetUp`)
 * before it touches the window.
 */
#include "KeyboardFixture.h"
#include "tests/support/CurrentView.h"

#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/ElementTypeSelect.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/Theme.h"
#include "ui/theme/ThemeTable.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::testing::KeyboardTest;
using rq::testing::nameOf;
using rq::testing::isInside;

namespace {

// `nameOf` falls back to the class name when a widget has no object name, and the script editor's
// focus is reported under that name.
const QString editorName = QStringLiteral("rq::editor::ScriptEditor");

// An action of `lines` lines held apart by line breaks: a script several pages long.
Value longScript(int lines)
{
    // The first line has no break before it, so `longScript(n)` holds n lines and n-1 hardBreaks;
    // for example, 3 gives text, break, text, break, text.
    std::string content = R"({"type":"text","text":"Line"})";
    for (int i = 1; i < lines; ++i)
        content += R"(,{"type":"hardBreak"},{"type":"text","text":"Line"})";
    return rq::core::parseJson(R"({"type":"doc","content":[{"type":"action","content":[)" + content + R"(]}]})");
}

class FocusTest : public KeyboardTest
{
public:
    QWidget *focus() const { return QApplication::focusWidget(); }
    QScrollArea *contentArea() const { return find<QScrollArea>(QStringLiteral("contentArea")); }

    // The focus after every deferred step of the action has run.
    QWidget *settledFocus()
    {
        // `processEvents` alone does not delete objects queued with `deleteLater`, so they are
        // deleted first and a view that is being replaced cannot still be reported as holding the
        // focus.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return focus();
    }

    QWidget *statCard(const QString &label) const
    {
        // Matches a card by the text of its `statLabel` child and returns nullptr when no card has
        // that label; the caller in the action table uses the result without checking it.
        for (QWidget *card : app->findChildren<QWidget *>(QStringLiteral("statCard"))) {
            if (auto *text = card->findChild<QLabel *>(QStringLiteral("statLabel")); text && text->text() == label)
                return card;
        }
        return nullptr;
    }

    // Compares by `nameOf`, so a title-bar button counts only under its plain object name.
    bool onTitlebar(const QWidget *w) const { return rq::testing::titlebarStops.contains(nameOf(w)); }
};

} // namespace

// ---- The script view: toolbar, title page, editor --------------------------------------------------

TEST_F(FocusTest, TheScriptViewIsTabbedInReadingOrderAndEveryStopComesIntoSight)
{
    build();
    // 800×600 keeps the content area small enough to scroll, which the in-sight checks depend on.
    app->resize(800, 600);
    app->lifecycle().startNewProject();
    // 48 × 3 = 144 lines.
    store->updateScriptContent(longScript(48 * 3));
    showView(QStringLiteral("script"));
    auto *editor = app->findChild<rq::editor::ScriptEditor *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return editor->hasFocus(); })) << "the view starts with the caret in the script";

    // From the toolbar's last button: the title page's fields from the top, then the script.
    find<QWidget>(QStringLiteral("settingsButton"))->setFocus(Qt::TabFocusReason);
    // Scrolling to the bottom first puts the title page fields out of sight, so each in-sight
    // check shows that Tab scrolled back to its stop.
    contentArea()->verticalScrollBar()->setValue(contentArea()->verticalScrollBar()->maximum());
    const QStringList expected = {QStringLiteral("titleField"), QStringLiteral("authorField"), QStringLiteral("contactField"),
                                  editorName};
    for (const QString &stop : expected) {
        press(Qt::Key_Tab);
        ASSERT_EQ(nameOf(focus()).toStdString(), stop.toStdString());
        // The editor can be taller than the viewport, so for it the check is that the caret
        // rectangle is in sight, not the whole widget.
        if (stop == editorName)
            EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(editor->viewport(), editor->cursorRect()); }))
                << "the caret comes into sight";
        else
            EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(focus()); })) << stop.toStdString() << " is in sight";
    }

    // Shift+Tab from the title bar wraps to the script's caret, on the screen; the caret at the end
    // of the script, far below the title page, is shown where it stands.
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    // Scrolling to the top while the caret sits at the end makes the caret start out of sight; the
    // final `EXPECT_GT` confirms the area really scrolled down to it.
    contentArea()->verticalScrollBar()->setValue(0);
    find<QWidget>(QStringLiteral("minimizeButton"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(nameOf(focus()), editorName);
    EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(editor->viewport(), editor->cursorRect()); }));
    EXPECT_GT(contentArea()->verticalScrollBar()->value(), 0);
}

TEST_F(FocusTest, TheContactFieldTypedIntoIsOnTheScreen)
{
    // What stored "QQ" unseen: Shift+Tab back from the script reached the contact lines off screen.
    build();
    app->resize(800, 600);
    app->lifecycle().startNewProject();
    showView(QStringLiteral("script"));
    auto *contact = find<QWidget>(QStringLiteral("contactField"));
    ASSERT_NE(contact, nullptr);
    contentArea()->verticalScrollBar()->setValue(contentArea()->verticalScrollBar()->maximum());
    // Precondition: the contact field starts off screen, otherwise the later in-sight check would
    // prove nothing.
    ASSERT_FALSE(isInSight(contact));
    find<QWidget>(QStringLiteral("authorField"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_TRUE(contact->hasFocus());
    ASSERT_TRUE(FakeHost::waitUntil([&] { return isInSight(contact); }));
    // A plain Q with no modifier types a lowercase "q", which must reach the project's metadata in
    // the store.
    press(Qt::Key_Q);
    EXPECT_EQ(store->state().projectData["metadata"]["contact"].toQString(), QStringLiteral("q"));
}

// ---- Where the focus goes after an action ------------------------------------------------------------

struct ActionCase
{
    // Also used as the name of each test instance.
    const char *name;
    std::function<void(FocusTest &)> before; // brings the window to where the action starts
    std::function<void(FocusTest &)> act;    // the keys (or the click) of the action
    const char *focused;                     // the control that holds the focus afterwards
    bool ring;                               // whether the focus ring shows around it
};

// The parameter is an index into the table returned by `actionCase`.
class FocusAfterActionTest : public FocusTest, public ::testing::WithParamInterface<int>
{
};

// Starts a new project before switching view, since each project view in these tests is opened
// only after one.
void openProjectView(FocusTest &t, const char *view)
{
    t.app->lifecycle().startNewProject();
    t.showView(QString::fromLatin1(view));
}

void pressOn(FocusTest &t, const QString &control, Qt::Key key)
{
    // A failed `ASSERT_NE` here returns only from this helper; the calling test goes on running.
    QWidget *w = t.find<QWidget>(control);
    ASSERT_NE(w, nullptr) << control.toStdString();
    w->setFocus(Qt::TabFocusReason);
    t.press(key);
}

ActionCase actionCase(int index)
{
    // The table is built once. Its size, 7, must match the `Range(0, 7)` the suite is instantiated
    // with.
    static const QList<ActionCase> cases = {
        {"EnterOnNewProject", [](FocusTest &) {},
         [](FocusTest &t) { pressOn(t, QStringLiteral("newProjectCard"), Qt::Key_Return); }, "dashboardTitle", false},
        {"SpaceOnADashboardCard", [](FocusTest &t) { openProjectView(t, "dashboard"); },
         [](FocusTest &t) {
             t.statCard(QStringLiteral("Characters"))->setFocus(Qt::TabFocusReason);
             t.press(Qt::Key_Space);
         },
         "listPaneAdd", true},
        {"ContinueWriting", [](FocusTest &t) { openProjectView(t, "dashboard"); },
         [](FocusTest &t) { pressOn(t, QStringLiteral("continueWriting"), Qt::Key_Space); }, "rq::editor::ScriptEditor", false},
        {"CloseProject", [](FocusTest &t) { openProjectView(t, "budget"); },
         [](FocusTest &t) { pressOn(t, QStringLiteral("closeProjectButton"), Qt::Key_Return); }, "globalSettingsButton", true},
        {"SideBarEntryByKey", [](FocusTest &t) { openProjectView(t, "dashboard"); },
         [](FocusTest &t) { pressOn(t, QStringLiteral("nav_timeline"), Qt::Key_Return); }, "pageAction:Add Event", true},
        {"SideBarEntryClicked", [](FocusTest &t) { openProjectView(t, "timeline"); },
         [](FocusTest &t) {
             QWidget *entry = t.find<QWidget>(QStringLiteral("nav_props"));
             // The click is sent to the window handle, so the entry's center is mapped into the
             // window's coordinates first.
             const QPoint at = entry->mapTo(t.app.get(), entry->rect().center());
             QTest::mouseClick(t.app->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
         },
         "listPaneAdd", false},
        {"ChoosingAnElementType", [](FocusTest &t) { openProjectView(t, "script"); },
         [](FocusTest &t) {
             auto *select = t.find<rq::shell::ElementTypeSelect>(QStringLiteral("elementTypeSelect"));
             select->setFocus(Qt::TabFocusReason);
             t.press(Qt::Key_Down); // the next entry, chosen at once as in a browser's select
         },
         "rq::editor::ScriptEditor", false},
    };
    return cases.at(index);
}

TEST_P(FocusAfterActionTest, TheFocusGoesToTheNewScreensControlAndNeverToTheTitleBar)
{
    // Setup, then the action, then the checks run on a fresh window for each case.
    const ActionCase c = actionCase(GetParam());
    build();
    c.before(*this);
    c.act(*this);
    // Reading the focus only after deferred deletes and posted events have run means it is not
    // taken from a screen that is being torn down.
    QWidget *now = settledFocus();
    ASSERT_NE(now, nullptr) << "the focus is nowhere";
    EXPECT_FALSE(onTitlebar(now));
    EXPECT_EQ(nameOf(now).toStdString(), c.focused);
    EXPECT_EQ(ringAround(now), c.ring);
    // As in the script-view test, an editor is checked by its caret and any other control by its
    // whole rectangle.
    if (auto *editor = qobject_cast<rq::editor::ScriptEditor *>(now))
        EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(editor->viewport(), editor->cursorRect()); }));
    else
        EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(now); }));
}

// The name generator gives each instance its case name, so a failure names the action rather than
// a number.
INSTANTIATE_TEST_SUITE_P(Actions, FocusAfterActionTest, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(actionCase(info.param).name); });

TEST_F(FocusTest, TheFirstTabAfterTheStartGoesIntoTheScreen)
{
    build();
    // Right after start no focus ring is shown, and the first Tab makes one appear.
    EXPECT_FALSE(anyRingShown());
    press(Qt::Key_Tab);
    EXPECT_EQ(nameOf(focus()), QStringLiteral("globalSettingsButton"));
    EXPECT_TRUE(ringAround(focus()));
}

// Removing a recent entry gives the focus to the same control of the next row, of the one before
// when the last row went, and to the Open card when none is left.
TEST_F(FocusTest, RemovingARecentEntryKeepsTheFocusOnTheList)
{
    auto &storage = rq::platform::keyValueStore();
    // The entries are added in the order c, b, a. The test expects the first row to be a: removing
    // it moves the focus to b's row.
    for (const char *name : {"c", "b", "a"})
        rq::project::addRecentProject(storage, dir.filePath(QString::fromLatin1(name) + ".reelquill"), QString::fromLatin1(name));
    build();
    auto removeButtons = [&] { return app->findChildren<QWidget *>(QStringLiteral("removeRecentButton")); };
    // The focused remove button's parent is its row, which carries the project path in its "path"
    // property.
    auto pathOfFocusedRow = [&] { return focus()->parentWidget()->property("path").toString(); };

    ASSERT_EQ(removeButtons().size(), 3);
    removeButtons().at(0)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_EQ(nameOf(settledFocus()), QStringLiteral("removeRecentButton"));
    EXPECT_EQ(pathOfFocusedRow(), dir.filePath("b.reelquill"));
    EXPECT_TRUE(ringAround(focus()));

    press(Qt::Key_Tab);
    // From b's row, the second Tab reaches c's remove button, the last row. Removing c moves the
    // focus back to b's button, and removing b, the last one left, moves it to the Open card.
    press(Qt::Key_Tab); // the last row's remove button
    ASSERT_EQ(pathOfFocusedRow(), dir.filePath("c.reelquill"));
    press(Qt::Key_Space);
    ASSERT_EQ(nameOf(settledFocus()), QStringLiteral("removeRecentButton"));
    EXPECT_EQ(pathOfFocusedRow(), dir.filePath("b.reelquill"));

    press(Qt::Key_Return);
    EXPECT_EQ(nameOf(settledFocus()), QStringLiteral("openProjectCard"));
    EXPECT_TRUE(rq::project::loadRecentProjects(storage).items().empty());
}

TEST_F(FocusTest, AControlThatGoesWithTheFocusLeavesItWithTheViewsFirstControl)
{
    build();
    openProjectView(*this, "dashboard");
    auto *cont = find<QWidget>(QStringLiteral("continueWriting"));
    cont->setFocus(Qt::TabFocusReason);
    // The focused widget is deleted directly, not through `deleteLater`, so the focus must be
    // handed on when the deletion happens.
    delete cont;
    ASSERT_TRUE(FakeHost::waitUntil([&] { return focus() != nullptr; }));
    EXPECT_EQ(nameOf(focus()), QStringLiteral("dashboardTitle"));
}

// ---- Every scrolling area shows the control Tab reaches ----------------------------------------------

// Lists long enough to scroll at the smallest window size.
Value longLists()
{
    std::vector<Value> expenses, events, documents, tasks;
    // 12 entries in each list, with a single checklist of 12 tasks.
    for (int i = 0; i < 12; ++i) {
        const std::string id = std::to_string(i + 1);
        expenses.push_back(Value::object({{"id", id}, {"description", "Item " + id}, {"estimated", 1}}));
        events.push_back(Value::object({{"id", id}, {"time", "08:00 AM"}, {"title", "Slot " + id}}));
        documents.push_back(Value::object({{"id", id}, {"name", "Doc " + id + ".txt"}, {"size", 10}, {"url", "data:text/plain;base64,"}}));
        tasks.push_back(Value::object({{"id", id}, {"text", "Task " + id}, {"completed", false}}));
    }
    return Value::object({{"budget", Value(expenses)}, {"timeline", Value(events)}, {"documents", Value(documents)},
                          {"checklists", Value::array({Value::object({{"id", "1"}, {"title", "Wrap"}, {"items", Value(tasks)}})})}});
}

class TabInSightTest : public FocusTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TabInSightTest, EveryStopOfTheViewIsBroughtIntoSight)
{
    auto &storage = rq::platform::keyValueStore();
    // Ten recent projects make the home screen's list long enough to scroll.
    for (int i = 0; i < 10; ++i)
        rq::project::addRecentProject(storage, dir.filePath(QStringLiteral("p%1.reelquill").arg(i)), QStringLiteral("P%1").arg(i));
    build();
    app->resize(800, 600);
    const QString view = QString::fromLatin1(GetParam());
    if (view != QLatin1String("home")) {
        app->lifecycle().startNewProject();
        store->updateProjectData(longLists());
        showView(view);
    }
    // The home screen is not one of the store's views, so it is looked up by object name.
    QWidget *screen = view == QLatin1String("home") ? find<QWidget>(QStringLiteral("homeScreen")) : rq::testing::currentView(app.get());
    ASSERT_NE(screen, nullptr);
    if (view == QLatin1String("checklists")) {
        // The checklist's tasks are reached through its row in the list.
        pressOn(*this, QStringLiteral("listPaneRows"), Qt::Key_Down);
        press(Qt::Key_Space);
    }
    // From the control just before the screen: the title bar's last, or the toolbar's.
    find<QWidget>(view == QLatin1String("home") ? QStringLiteral("closeButton") : QStringLiteral("settingsButton"))
        ->setFocus(Qt::TabFocusReason);
    int stops = 0;
    // Each pass presses Tab and counts one stop. The loop ends when the focus leaves the screen,
    // or after 120 stops if the focus keeps circling inside it.
    for (press(Qt::Key_Tab); isInside(focus(), screen) && stops < 120; press(Qt::Key_Tab), ++stops) {
        // A wait of 2000 is passed to `waitUntil` for each stop.
        EXPECT_TRUE(FakeHost::waitUntil([&] { return isInSight(focus()); }, 2000)) << nameOf(focus()).toStdString() << " #" << stops;
    }
    // More than five stops means the walk really went through the screen rather than leaving it at
    // once.
    EXPECT_GT(stops, 5);
}

INSTANTIATE_TEST_SUITE_P(Views, TabInSightTest,
                         ::testing::Values("home", "dashboard", "budget", "timeline", "documents", "checklists"));

// ---- Marks that can be seen, in both themes --------------------------------------------------------

namespace {

// The largest difference over the red, green and blue channels, ignoring alpha. For example,
// (10,20,30) against (13,18,40) gives max(3, 2, 10) = 10.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class FocusMarksTest : public FocusTest, public ::testing::WithParamInterface<const char *>
{
public:
    // The window is built before the theme is applied. `TearDown` goes back to light so later
    // tests start in the light theme.
    void SetUp() override
    {
        FocusTest::SetUp();
        build();
        rq::shell::applyTheme(QString::fromLatin1(GetParam()));
    }
    void TearDown() override { rq::shell::applyTheme(QStringLiteral("light")); }

    // Looks up a theme color by its variable name, such as "--accent", in the theme now applied.
    QColor theme(const char *name) const { return rq::theme::themeColor(QString::fromLatin1(name)); }
    // The window as it is drawn, and one of its pixels at a point of `w`.
    QColor pixel(const QWidget *w, QPoint at) const
    {
        // Grabs the whole window on every call, so points outside `w`, including negative ones,
        // can be sampled.
        const QImage shot = app->grab().toImage();
        return shot.pixelColor(w->mapTo(app.get(), at));
    }
};

} // namespace

TEST_P(FocusMarksTest, TheExportEntryReachedByTheArrowsShowsTheAccentEdge)
{
    openProjectView(*this, "script");
    pressOn(*this, QStringLiteral("exportOptionsButton"), Qt::Key_Space);
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    press(Qt::Key_Down);
    auto *pdf = find<QWidget>(QStringLiteral("exportPdfEntry"));
    auto *txt = find<QWidget>(QStringLiteral("exportTxtEntry"));
    ASSERT_TRUE(pdf && txt);
    // One pixel in from the entry's left side, halfway down, where the accent edge is expected.
    const QPoint edge(1, pdf->height() / 2);
    EXPECT_LE(distance(pixel(pdf, edge), theme("--accent")), 24) << "the reached entry's edge";
    EXPECT_LE(distance(pixel(pdf, QPoint(6, 4)), theme("--bg-secondary")), 3) << "and the pointer's background";
    EXPECT_LE(distance(pixel(txt, edge), theme("--bg-primary")), 3) << "the other entry shows neither";
    press(Qt::Key_Down);
    EXPECT_LE(distance(pixel(txt, edge), theme("--accent")), 24);
    EXPECT_LE(distance(pixel(pdf, edge), theme("--bg-primary")), 3);
    press(Qt::Key_Escape);
}

TEST_P(FocusMarksTest, TheRingOfAnAccentButtonStandsApartFromIt)
{
    openProjectView(*this, "budget");
    // "Add Expense" is reached by Tab; "Continue Writing" stands on the dashboard's other surface.
    for (const char *view : {"budget", "dashboard"}) {
        SCOPED_TRACE(view);
        showView(QString::fromLatin1(view));
        // The first letter is enough to tell "budget" from "dashboard".
        const bool budget = view[0] == 'b';
        // `find` matches the object name exactly, without the button text that `nameOf` adds.
        auto *add = find<QWidget>(QString::fromLatin1(budget ? "pageAction" : "continueWriting"));
        ASSERT_NE(add, nullptr);
        if (budget) {
            // On the budget view, one Tab from the toolbar's settings button reaches the page
            // action.
            find<QWidget>(QStringLiteral("settingsButton"))->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Tab);
        } else {
            add->setFocus(Qt::TabFocusReason);
        }
        ASSERT_EQ(focus(), add);
        ASSERT_TRUE(ringAround(add));
        const int middle = add->height() / 2;
        // The background is sampled 8 px left of the button, beyond the ring. The pixels 1 px
        // outside must match that background (the gap), and the pixels 4 px out must be accent.
        // `width()` is already the first pixel past the right side, so `width() + 3` is 4 px out,
        // matching -4 on the left.
        const QColor behind = pixel(add, QPoint(-8, middle));
        for (QPoint gap : {QPoint(-1, middle), QPoint(add->width(), middle), QPoint(add->width() / 2, -1)})
            EXPECT_LE(distance(pixel(add, gap), behind), 3) << "the gap at " << gap.x() << "," << gap.y();
        for (QPoint ring : {QPoint(-4, middle), QPoint(add->width() + 3, middle), QPoint(add->width() / 2, -4)})
            EXPECT_LE(distance(pixel(add, ring), theme("--accent")), 40) << "the ring at " << ring.x() << "," << ring.y();
    }
}

TEST_P(FocusMarksTest, ALargeTextAreaShowsTheFocusEdgeAsTheFieldsDo)
{
    openProjectView(*this, "characters");
    pressOn(*this, QStringLiteral("listPaneAdd"), Qt::Key_Return);
    auto *area = find<QWidget>(QStringLiteral("largeField"));
    ASSERT_NE(area, nullptr);
    // The very first pixel column of the field, where its border is drawn.
    const QPoint edge(0, area->height() / 2);
    EXPECT_LE(distance(pixel(area, edge), theme("--border")), 16);
    // Stopping at a title-bar stop keeps the loop finite if Tab never reaches the area.
    while (focus() != area && !onTitlebar(focus()))
        press(Qt::Key_Tab);
    ASSERT_EQ(focus(), area);
    EXPECT_LE(distance(pixel(area, edge), theme("--accent")), 16);
}

TEST_P(FocusMarksTest, TheElementTypeListMarksTheEntryTheArrowsReach)
{
    openProjectView(*this, "script");
    auto *select = find<rq::shell::ElementTypeSelect>(QStringLiteral("elementTypeSelect"));
    ASSERT_TRUE(select && select->isVisible());
    select->setFocus(Qt::TabFocusReason);
    // Alt+Down opens the list. A plain Down chooses the next entry at once, as in the action
    // table.
    press(Qt::Key_Down, Qt::AltModifier); // opens the list
    QAbstractItemView *list = select->view();
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list->isVisible(); }));
    // The keys go straight to the popup's list, not through the main window's handle.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    const QRect reached = list->visualRect(list->currentIndex());
    // The row after the one reached, which should show only the plain background.
    const QRect other = list->visualRect(list->model()->index(list->currentIndex().row() + 1, 0));
    const QImage shot = list->viewport()->grab().toImage();
    EXPECT_LE(distance(shot.pixelColor(reached.left() + 2, reached.center().y()), theme("--accent")), 24);
    EXPECT_LE(distance(shot.pixelColor(other.left() + 2, other.center().y()), theme("--bg-secondary")), 3);
    select->hidePopup();
}

// Every `FocusMarksTest` runs once with the light theme and once with the dark theme.
INSTANTIATE_TEST_SUITE_P(Themes, FocusMarksTest, ::testing::Values("light", "dark"));

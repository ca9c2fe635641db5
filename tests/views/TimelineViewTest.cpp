/*
 * Drives a TimelineView over a store holding only a "timeline" list, with real mouse clicks, key
 * presses and synthesized pointer events. The fixture's open() builds the store and view and runs
 * the event loop until idle. Small helpers then find rows, fields and icon buttons by object name
 * inside the RowsInSight list. Each check then reads both the store's list, for record order and
 * values, and the row widgets, for texts, arrow and delete opacities and focus. This shows the
 * widgets follow the store after each move, edit or delete.
 */
#include "ui/views/TimelineView.h"

#include "tests/views/ProductionTestSupport.h"
#include "ui/shell/Theme.h"
#include "ui/theme/IconButton.h"
#include "ui/views/ProductionPage.h"
#include "ui/views/RowsInSight.h"

#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::TimelineView;

namespace {

// The title equals the id, so a row's title field shows which record that row holds after a move.
Value event(const char *id, const char *time)
{
    return Value::object({{"id", id}, {"time", time}, {"title", id}, {"location", ""}, {"notes", ""}});
}

class TimelineViewTest : public ::testing::Test
{
protected:
    // Each test runs under the light theme.
    void SetUp() override { rq::shell::applyTheme(QStringLiteral("light")); }

    // storeWithList leaves the "timeline" key out of the project when the value isMissing().
    // AddEditAndDeleteAtOnce relies on this for its empty start.
    void open(const Value &timeline)
    {
        store = rq::testing::storeWithList("timeline", timeline);
        view = std::make_unique<TimelineView>(*store);
        view->resize(1200, 800);
        view->show();
        // A fatal assertion inside this helper ends only open(), not the test. The calling test
        // carries on even if the loop never went idle.
        ASSERT_TRUE(rq::testing::runUntilIdle());
    }

    // Read fresh from the store on each call, so it reflects every edit made since.
    const Value &list() const { return store->state().projectData["timeline"]; }
    QStringList order() const
    {
        QStringList ids;
        for (const Value &e : list().items())
            ids << e["id"].toQString();
        return ids;
    }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    bool showsEmptyState() const { return !view->findChild<rq::views::EmptyStateBox *>()->isHidden(); }
    QPushButton *addButton() const { return view->findChild<QPushButton *>(QStringLiteral("pageAction")); }
    rq::views::RowsInSight *rows() const { return view->findChild<rq::views::RowsInSight *>(QStringLiteral("timelineRows")); }
    // Counts records, not made widgets. With 2001 entries, rowCount() is 2001 while fewer than 30
    // row widgets exist.
    int rowCount() const { return int(rows()->count()); }
    // rowAt() binds a row on demand, so any index up to the record count yields a widget.
    QWidget *row(int index) const { return rows()->rowAt(std::size_t(index)); }
    QLineEdit *field(int index, const char *name) const { return row(index)->findChild<QLineEdit *>(QLatin1String(name)); }
    rq::theme::IconButton *button(int index, const char *name) const
    {
        return row(index)->findChild<rq::theme::IconButton *>(QLatin1String(name));
    }
    // Key clicks go to the window handle, so Qt delivers them to whatever has focus, as typing
    // would.
    QWindow *window() const { return view->window()->windowHandle(); }
    // Tab and Space reach the focus widget only in the active window.
    void activate()
    {
        view->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<TimelineView> view;
};

} // namespace

TEST_F(TimelineViewTest, ArrowsSwapNeighboursAndDoNothingAtTheEnds)
{
    open(Value::array({event("A", "09:00"), event("B", "07:00"), event("C", "10:00")}));
    store->setIsDirty(false);
    // At rest an arrow is 0.8 opaque, and 0.2 where it cannot move: "up" on the first row, "down"
    // on the last.
    EXPECT_DOUBLE_EQ(button(0, "moveUp")->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(button(0, "moveDown")->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(button(2, "moveUp")->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(button(2, "moveDown")->opacity(), 0.2);

    const Value before = list();
    click(button(0, "moveUp"));
    click(button(2, "moveDown"));
    // isSameAs demands the very same list value, not just an equal one. A move at the ends must
    // not write to the store at all, which the clean dirty flag confirms.
    EXPECT_TRUE(list().isSameAs(before));
    EXPECT_FALSE(store->state().isDirty);

    click(button(0, "moveDown"));
    // Moving A down swaps it with B. Row 0 then shows B's title, and row 1 shows A's time, 09:00,
    // so the rows follow the records.
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(field(0, "title")->text(), QStringLiteral("B"));
    EXPECT_EQ(field(1, "time")->text(), QStringLiteral("09:00"));
    EXPECT_TRUE(store->state().isDirty);
    click(button(2, "moveUp"));
    EXPECT_EQ(order(), (QStringList{"B", "C", "A"}));

    // The dirty mark stays as it was at the ends, set or not.
    click(button(0, "moveUp"));
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_EQ(order(), (QStringList{"B", "C", "A"}));
}

TEST_F(TimelineViewTest, SingleEntryHasBothArrowsDimmedAndFixed)
{
    open(Value::array({event("A", "09:00")}));
    store->setIsDirty(false);
    EXPECT_DOUBLE_EQ(button(0, "moveUp")->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(button(0, "moveDown")->opacity(), 0.2);
    click(button(0, "moveUp"));
    click(button(0, "moveDown"));
    EXPECT_EQ(order(), QStringList{"A"});
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(TimelineViewTest, AddEditAndDeleteAtOnce)
{
    // The empty state names the list. "Add Event" makes a record with default time "08:00 AM" and
    // title "New Scene / Event".
    open(Value());
    EXPECT_TRUE(showsEmptyState());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("emptyHeading"))->text(), QStringLiteral("No events scheduled"));
    click(addButton());
    ASSERT_EQ(rowCount(), 1);
    EXPECT_FALSE(showsEmptyState());
    EXPECT_EQ(field(0, "time")->text(), QStringLiteral("08:00 AM"));
    EXPECT_EQ(field(0, "title")->text(), QStringLiteral("New Scene / Event"));

    field(0, "time")->selectAll();
    QTest::keyClick(field(0, "time"), Qt::Key_Backspace);
    // Clearing the time stores an empty string, and the default time returns only as placeholder
    // text. Typed spaces in " Dock " are kept unchanged.
    EXPECT_EQ(list().at(0)["time"], Value(""));
    EXPECT_EQ(field(0, "time")->placeholderText(), QStringLiteral("08:00 AM"));
    QTest::keyClicks(field(0, "location"), QStringLiteral(" Dock "));
    QTest::keyClicks(field(0, "notes"), QStringLiteral("Cast"));
    EXPECT_EQ(list().at(0)["location"], Value(" Dock "));
    EXPECT_EQ(list().at(0)["notes"], Value("Cast"));

    store->setIsDirty(false);
    // Delete removes the record at once: no confirmation question reaches the host, the list is
    // empty, the store is dirty and the empty state comes back.
    click(button(0, "timelineDelete"));
    EXPECT_TRUE(host.confirmQuestions.isEmpty());
    EXPECT_EQ(list().size(), 0u);
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_TRUE(showsEmptyState());
}

TEST_F(TimelineViewTest, DeleteButtonBrightensWhileThePointerIsOverItsRow)
{
    open(Value::array({event("A", "09:00")}));
    // The delete button rests at 0.3 opacity. targetOpacity switches to 1.0 as soon as the pointer
    // enters, while opacity() animates there within the 2000 ms wait.
    EXPECT_DOUBLE_EQ(button(0, "timelineDelete")->opacity(), 0.3);
    rq::testing::pointerEnters(row(0));
    EXPECT_DOUBLE_EQ(button(0, "timelineDelete")->targetOpacity(), 1.0);
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return button(0, "timelineDelete")->opacity() == 1.0; }, 2000));
    rq::testing::pointerLeaves(row(0));
    EXPECT_DOUBLE_EQ(button(0, "timelineDelete")->targetOpacity(), 0.3);
}

// Tab goes up, down, time, title, location, notes and delete, row after row; a moved entry keeps
// the focus on its arrow, and a delete hands it to the next entry, the previous one or "Add Event".
TEST_F(TimelineViewTest, FocusGoesInReadingOrderAndFollowsMovesAndDeletes)
{
    open(Value::array({event("A", "09:00"), event("B", "07:00"), event("C", "10:00")}));
    activate();
    const char *const stops[] = {"moveUp", "moveDown", "time", "title", "location", "notes", "timelineDelete"};
    addButton()->setFocus(Qt::OtherFocusReason);
    // Starting from "Add Event", fourteen Tabs walk the seven stops of row 0 and then row 1. The
    // stop name in the message tells where the order broke.
    for (int index = 0; index < 2; ++index) {
        for (const char *name : stops) {
            QTest::keyClick(window(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), row(index)->findChild<QWidget *>(QLatin1String(name))) << name;
        }
    }

    button(0, "moveDown")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
    // Space on A's "down" arrow moves A to index 1, and focus follows it to the arrow of the row
    // that now shows A.
    EXPECT_EQ(QApplication::focusWidget(), button(1, "moveDown"));
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(order(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(QApplication::focusWidget(), button(2, "moveDown"));

    button(1, "timelineDelete")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(order(), (QStringList{"B", "A"}));
    // Deleting the middle entry leaves focus on the same index, now holding the next entry.
    // Deleting the last entry moves focus back to the previous one. With nothing left, focus goes
    // to "Add Event".
    EXPECT_EQ(QApplication::focusWidget(), button(1, "timelineDelete"));
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(order(), QStringList{"B"});
    EXPECT_EQ(QApplication::focusWidget(), button(0, "timelineDelete"));
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_TRUE(showsEmptyState());
    EXPECT_EQ(QApplication::focusWidget(), addButton());
}

// A long timeline makes only the rows in sight; the arrows of the rows made on demand dim at the
// ends, and a new entry comes into sight at the end.
TEST_F(TimelineViewTest, LongTimelineMakesRowsOnDemandAndBringsANewEntryIntoSight)
{
    rq::core::Array events;
    // 2000 entries, ids "0" to "1999". Fewer than 30 row widgets prove rows are made only for what
    // is in sight, while row 1999, bound on demand, still dims its "down" arrow.
    for (int i = 0; i < 2000; ++i)
        events.push_back(event(std::to_string(i).c_str(), "08:00"));
    open(Value(std::move(events)));
    EXPECT_LT(view->findChildren<QWidget *>(QStringLiteral("timelineRow")).size(), 30);
    EXPECT_DOUBLE_EQ(button(0, "moveUp")->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(button(1999, "moveDown")->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(button(1999, "moveUp")->opacity(), 0.8);
    EXPECT_EQ(field(1999, "title")->text(), QStringLiteral("1999"));

    click(addButton());
    ASSERT_EQ(rowCount(), 2001);
    auto *page = view->findChild<QScrollArea *>(QStringLiteral("productionPage"));
    // Waits up to 5000 ms for the new row's whole rectangle to lie inside the page's viewport. The
    // page has to scroll to its end to bring it there.
    EXPECT_TRUE(FakeHost::waitUntil(
        [&] {
            QWidget *added = row(2000);
            return page->viewport()->rect().contains(QRect(added->mapTo(page->viewport(), QPoint(0, 0)), added->size()));
        },
        5000));
    // The former last row brightens its "down" arrow once it has a neighbour below, and the new
    // last row dims its own.
    EXPECT_DOUBLE_EQ(button(1999, "moveDown")->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(button(2000, "moveDown")->opacity(), 0.2);
    EXPECT_EQ(field(2000, "title")->text(), QStringLiteral("New Scene / Event"));
    EXPECT_LT(view->findChildren<QWidget *>(QStringLiteral("timelineRow")).size(), 30);
}

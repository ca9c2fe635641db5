/*
 * Drives ChecklistsView through a FakeHost and a store built from a project with a checklists
 * array, then checks both the widgets and the records under projectData["checklists"]. Each test
 * calls open() to build the store and the view, selects a checklist through the list pane, and
 * then acts on the detail pane's title field, delete button and task rows. Those rows are found by
 * object name inside the RowsInSight container. Confirmation answers are queued on the host before
 * a click, and runUntilIdle lets the resulting work finish before the checks. Tests that send keys
 * to the window call activate() first, so the focus moves as it would for a user.
 */
#include "ui/views/ChecklistsView.h"

#include "tests/views/ViewTestSupport.h"
#include "ui/shell/Theme.h"
#include "ui/views/RowsInSight.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::testing::clickRow;
using rq::views::ChecklistsView;

namespace {

// Builds one unticked task record; a test that needs a ticked task clicks its tick box instead.
Value task(const std::string &id, const std::string &text)
{
    return Value::object({{"id", Value(id)}, {"text", Value(text)}, {"completed", false}});
}

// Builds a checklist whose title repeats its id, so checklists can be told apart without spelling
// out a title.
Value checklist(const char *id, rq::core::Array tasks)
{
    return Value::object({{"id", id}, {"title", id}, {"items", Value(std::move(tasks))}});
}

class ChecklistsViewTest : public ::testing::Test
{
protected:
    // Every test starts from the light theme.
    void SetUp() override { rq::shell::applyTheme(QStringLiteral("light")); }

    // Replaces the store and the view. The project holds an empty metadata object plus the given
    // checklists, and the view is shown so that visibility and focus checks see real widget state.
    void open(const Value &checklists)
    {
        store = rq::testing::makeStore(Value::object({{"metadata", Value::emptyObject()}, {"checklists", checklists}}));
        view = std::make_unique<ChecklistsView>(*store);
        view->resize(1200, 800);
        view->show();
    }

    // Reads the array from the store on each call, so each check sees the edits made since the one
    // before.
    const Value &list() const { return store->state().projectData["checklists"]; }
    // The progress text of the first checklist is the accessible description of row 0 in the list
    // pane, such as "Empty" or "0 / 1 completed".
    QString progress() const { return rq::testing::rowText(view.get(), 0, Qt::AccessibleDescriptionRole); }
    rq::views::ListPane *pane() const { return view->findChild<rq::views::ListPane *>(); }
    QLineEdit *titleField() const { return view->findChild<QLineEdit *>(QStringLiteral("checklistTitle")); }
    QPushButton *deleteButton() const { return view->findChild<QPushButton *>(QStringLiteral("deleteChecklist")); }
    QPushButton *addTaskButton() const { return view->findChild<QPushButton *>(QStringLiteral("taskAdd")); }
    QLabel *prompt() const { return view->findChild<QLabel *>(QStringLiteral("detailPrompt")); }
    rq::views::RowsInSight *rows() const { return view->findChild<rq::views::RowsInSight *>(QStringLiteral("taskRows")); }
    // Counts every task of the selected checklist, made or not: LongChecklistMakesRowsOnDemand
    // expects 2001 here while fewer than 40 row frames exist.
    int taskRowCount() const { return int(rows()->count()); }
    // The long-list test relies on this giving a row widget even for index 1500, far out of sight
    // before it is scrolled to.
    QWidget *taskRow(int index) const { return rows()->rowAt(std::size_t(index)); }
    template<class Control = QWidget>
    Control *taskControl(int index, const char *name) const
    {
        // Finds a named control inside one task row; Control narrows the type, so callers get a
        // QLineEdit or a QPushButton without a cast.
        return taskRow(index)->findChild<Control *>(QLatin1String(name));
    }
    QLineEdit *taskTextField(int index) const { return taskControl<QLineEdit>(index, "taskText"); }
    QWidget *taskTickBox(int index) const { return taskControl(index, "taskTick"); }
    QPushButton *taskDeleteButton(int index) const { return taskControl<QPushButton>(index, "taskDelete"); }
    QWindow *window() const { return view->window()->windowHandle(); }
    // Key clicks go to the window handle, so the window must be active before focus and Tab can be
    // checked; the ASSERT inside this void helper ends only the helper, not the test.
    void activate()
    {
        view->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<ChecklistsView> view;
};

} // namespace

// The list starts empty; the pane's add button makes one checklist named New Checklist and selects
// it. Its progress text then tracks the tasks: Empty with none, 0 / 1 after Add Task, 1 / 1 after
// a tick and 0 / 1 again after an untick.
TEST_F(ChecklistsViewTest, ProgressFollowsAddTickAndDelete)
{
    open(Value::emptyArray());
    EXPECT_EQ(rq::testing::partOf<QLabel>(view.get(), "listPaneEmpty")->text(), QStringLiteral("No checklists yet."));
    QTest::mouseClick(rq::testing::partOf(view.get(), "listPaneAdd"), Qt::LeftButton);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(progress(), QStringLiteral("Empty"));
    EXPECT_EQ(titleField()->text(), QStringLiteral("New Checklist"));
    EXPECT_EQ(taskRowCount(), 0);

    QTest::mouseClick(addTaskButton(), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("0 / 1 completed"));
    ASSERT_EQ(taskRowCount(), 1);
    // A new task row does not take the focus.
    EXPECT_FALSE(taskTextField(0)->hasFocus());

    // The typed text reaches the record at once, and the tick also strikes the text through.
    QTest::keyClicks(taskTextField(0), QStringLiteral("Book crew"));
    QTest::mouseClick(taskTickBox(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("1 / 1 completed"));
    const Value task = list().at(0)["items"].at(0);
    EXPECT_EQ(task["text"].toQString(), QStringLiteral("Book crew"));
    EXPECT_TRUE(task["completed"].toBool());
    EXPECT_TRUE(taskTextField(0)->font().strikeOut());

    QTest::mouseClick(taskTickBox(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("0 / 1 completed"));
    EXPECT_FALSE(taskTextField(0)->font().strikeOut());

    QTest::mouseClick(taskDeleteButton(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("Empty"));
    EXPECT_EQ(taskRowCount(), 0);
    // Removing a task asks no question, unlike removing a checklist.
    EXPECT_TRUE(host.confirmQuestions.isEmpty());
}

TEST_F(ChecklistsViewTest, DeleteChecklistAsksAndRemovesOnlyOnYes)
{
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"items", Value::emptyArray()}})}));
    clickRow(pane(), 0);
    // Cleared after the selection, so the check after the No answer can show that the store stayed
    // clean.
    store->setIsDirty(false);

    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    // The confirmation goes through the host, so pending events must run before the list is
    // checked.
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this checklist?")});
    EXPECT_EQ(list().size(), 1u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(list().size(), 0u);
    // With no checklist left to select, the detail pane shows its prompt.
    EXPECT_TRUE(prompt()->isVisible());
    EXPECT_EQ(prompt()->text(), QStringLiteral("Select a checklist or create a new one."));
}

TEST_F(ChecklistsViewTest, ClearedTitleIsStoredAndOddChecklistsStillShow)
{
    // Checklist 1 has an extra owner field and no items; checklist 2 has no title, and its items
    // is a string, not an array.
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"owner", "kept"}}),
                       Value::object({{"id", "2"}, {"items", "not a list"}})}));
    // A missing title shows as an empty row text and a non-array items shows as Empty; neither
    // stops the list from showing.
    EXPECT_EQ(rq::testing::rowText(view.get(), 1, Qt::AccessibleTextRole), QString());
    EXPECT_EQ(rq::testing::rowText(view.get(), 1, Qt::AccessibleDescriptionRole), QStringLiteral("Empty"));

    clickRow(pane(), 0);
    titleField()->selectAll();
    QTest::keyClick(titleField(), Qt::Key_Backspace);
    // Clearing the title stores an empty string rather than removing the key, and the unrelated
    // owner field is kept.
    EXPECT_EQ(list().at(0)["title"], Value(""));
    EXPECT_EQ(list().at(0)["owner"], Value("kept"));

    // A checklist without tasks gets its list with the first one.
    QTest::mouseClick(addTaskButton(), Qt::LeftButton);
    EXPECT_EQ(list().at(0)["items"].size(), 1u);
}

TEST_F(ChecklistsViewTest, TaskDeleteButtonIsFaintUntilThePointerIsOverItsRow)
{
    open(Value::array({Value::object(
        {{"id", "1"}, {"title", "Shoot"},
         {"items", Value::array({Value::object({{"id", "t"}, {"text", "x"}, {"completed", false}})})}})}));
    clickRow(pane(), 0);
    ASSERT_EQ(taskRowCount(), 1);
    // Every task's delete button carries an opacity effect whose resting value is 0.3.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(taskDeleteButton(0)->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);

    QWidget *row = taskRow(0);
    // The enter and leave events are sent straight to the row, so the result does not depend on
    // where the real pointer is; the row, not the button, drives the opacity.
    QEnterEvent enter(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), row->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
}

// The row whose delete button is clicked outlives the click: it leaves the screen and waits to show
// another task, so the button is never pulled from under its own signal.
TEST_F(ChecklistsViewTest, DeletedTaskRowOutlivesTheClickOnItsOwnButton)
{
    const auto task = [](const char *id) { return Value::object({{"id", id}, {"text", id}, {"completed", false}}); };
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"items", Value::array({task("a"), task("b"), task("c")})}})}));
    clickRow(pane(), 0);
    ASSERT_EQ(taskRowCount(), 3);

    // QPointer turns null if the row is deleted, which is how the test sees whether the row
    // survived the click.
    QPointer<QWidget> clickedRow = taskRow(2);
    QPointer<QPushButton> button = taskDeleteButton(2);
    bool rowAliveAfterTheClick = false;
    // Connected after the view's own handler, so it runs once that handler is done.
    QObject::connect(button, &QPushButton::clicked, [&] { rowAliveAfterTheClick = !clickedRow.isNull(); });
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_TRUE(rowAliveAfterTheClick);
    // Task c at index 2 goes: two records remain, row 1 still shows b, and the clicked row is kept
    // but hidden.
    EXPECT_EQ(list().at(0)["items"].size(), 2u);
    ASSERT_EQ(taskRowCount(), 2);
    EXPECT_EQ(taskTextField(1)->text(), QStringLiteral("b"));
    ASSERT_TRUE(clickedRow);
    EXPECT_FALSE(clickedRow->isVisible());
}

// As in the production views, a field not being typed in shows the start of a text too long for
// it, not its end.
TEST_F(ChecklistsViewTest, LongTitleAndTaskTextShowTheirStart)
{
    const QString longText = QStringLiteral("Confirm the harbour permit with the port office before the crew arrives at dawn");
    open(Value::array({Value::object({{"id", "1"}, {"title", longText}, {"items", Value::array({Value::object(
                          {{"id", "a"}, {"text", longText}, {"completed", false}})})}})}));
    // Narrowed to 700 by 600 so that the long text no longer fits its fields.
    view->resize(700, 600);
    clickRow(pane(), 0);
    ASSERT_EQ(taskRowCount(), 1);
    EXPECT_EQ(taskTextField(0)->text(), longText);
    // A cursor at position 0 keeps the start of the text in view.
    EXPECT_EQ(taskTextField(0)->cursorPosition(), 0);
    EXPECT_EQ(titleField()->cursorPosition(), 0);
}

// Tab follows reading order: the title, the checklist's delete button, each task's tick, text and
// delete button, then "Add Task" below them; Shift+Tab goes back the same way.
TEST_F(ChecklistsViewTest, TabFollowsReadingOrder)
{
    open(Value::array({checklist("1", {task("a", "a"), task("b", "b")})}));
    activate();
    clickRow(pane(), 0);
    // The focus starts in the title field, and each Tab must land on the next widget in the list.
    titleField()->setFocus(Qt::OtherFocusReason);
    const std::vector<QWidget *> order = {deleteButton(),    taskTickBox(0), taskTextField(0), taskDeleteButton(0),
                                          taskTickBox(1),    taskTextField(1), taskDeleteButton(1), addTaskButton()};
    for (QWidget *expected : order) {
        QTest::keyClick(window(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    // Starts one from the end because the forward loop left the focus on Add Task; one more
    // Shift+Tab after the loop, from the checklist's delete button, leads back to the title.
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), *it) << (*it)->objectName().toStdString();
    }
    QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), titleField());
}

// After a task goes, the focus is on the delete button of the task now at its place, or of the
// one before when the last went, or on "Add Task"; after Delete and Yes of the checklist, on the
// list pane's row now at its place, or the row before, or the pane's add button.
TEST_F(ChecklistsViewTest, AfterADeleteTheFocusGoesToTheNextThePreviousOrTheAddButton)
{
    // Checklist 1 holds tasks a, b and c; checklists 2 and 3 are empty, so the pane has rows to
    // fall back to.
    open(Value::array({checklist("1", {task("a", "a"), task("b", "b"), task("c", "c")}), checklist("2", {}),
                       checklist("3", {})}));
    activate();
    clickRow(pane(), 0);
    taskDeleteButton(1)->setFocus(Qt::OtherFocusReason);
    // Space on b's delete removes b: c moves to index 1 and its delete button takes the focus.
    // Space again removes c, now the last, so the focus goes to a's delete; removing a leaves only
    // Add Task.
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(taskTextField(1)->text(), QStringLiteral("c"));
    EXPECT_EQ(QApplication::focusWidget(), taskDeleteButton(1));
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), taskDeleteButton(0));
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(taskRowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), addTaskButton());

    // Presses Space on the checklist's delete button with Yes queued, then lets the confirmation
    // finish.
    auto deleteChecklistWithKeys = [&] {
        deleteButton()->setFocus(Qt::OtherFocusReason);
        host.confirmAnswers.enqueue(true);
        QTest::keyClick(window(), Qt::Key_Space);
        ASSERT_TRUE(rq::testing::runUntilIdle());
    };
    QListView *paneRows = rq::testing::rowsOf(pane());
    // Deleting checklist 1 at row 0 brings checklist 2 to row 0 with the focus there. Deleting
    // checklist 3, the last row, falls back to row 0, and deleting the only checklist moves the
    // focus to the pane's add button.
    deleteChecklistWithKeys();
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), paneRows);
    EXPECT_EQ(paneRows->currentIndex().row(), 0);
    clickRow(pane(), 1);
    deleteChecklistWithKeys();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), paneRows);
    EXPECT_EQ(paneRows->currentIndex().row(), 0);
    clickRow(pane(), 0);
    deleteChecklistWithKeys();
    EXPECT_EQ(list().size(), 0u);
    EXPECT_EQ(QApplication::focusWidget(), rq::testing::partOf(view.get(), "listPaneAdd"));
}

// A checklist of 2,000 tasks makes the rows in sight only; a task far down ticks and edits its
// own record once scrolled to, and a new task comes into sight without taking the focus.
TEST_F(ChecklistsViewTest, LongChecklistMakesRowsOnDemand)
{
    rq::core::Array tasks;
    for (int i = 0; i < 2000; ++i)
        tasks.push_back(task(std::to_string(i), "Task " + std::to_string(i)));
    open(Value::array({checklist("1", std::move(tasks))}));
    activate();
    clickRow(pane(), 0);
    // Only rows near the visible part exist as taskRow frames, so 2,000 tasks make fewer than 40.
    EXPECT_LT(view->findChildren<QFrame *>(QStringLiteral("taskRow")).size(), 40);

    // Focusing the field of task 1500 must scroll its whole row into the detail pane's viewport
    // within five seconds.
    taskTextField(1500)->setFocus(Qt::OtherFocusReason);
    auto *area = view->findChild<QScrollArea *>(QStringLiteral("detailPane"));
    QWidget *row = taskRow(1500);
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil(
        [&] { return area->viewport()->rect().contains(QRect(row->mapTo(area->viewport(), QPoint(0, 0)), row->size())); },
        5000));
    // End then "!" appends to the text. Shift+Tab goes back to the tick box in the same row, and
    // Space ticks it.
    QTest::keyClick(window(), Qt::Key_End);
    QTest::keyClick(window(), '!');
    EXPECT_EQ(list().at(0)["items"].at(1500)["text"], Value("Task 1500!"));
    QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_TRUE(list().at(0)["items"].at(1500)["completed"].toBool());
    // Progress counts all 2,000 tasks, not only the rows that are made.
    EXPECT_EQ(rq::testing::rowText(view.get(), 0, Qt::AccessibleDescriptionRole), QStringLiteral("1 / 2000 completed"));
    EXPECT_LT(view->findChildren<QFrame *>(QStringLiteral("taskRow")).size(), 40);

    // The new task at index 2000 scrolls into sight, but the focus stays where it was.
    QTest::mouseClick(addTaskButton(), Qt::LeftButton);
    ASSERT_EQ(taskRowCount(), 2001);
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil(
        [&] {
            QWidget *added = taskRow(2000);
            return area->viewport()->rect().contains(QRect(added->mapTo(area->viewport(), QPoint(0, 0)), added->size()));
        },
        5000));
    EXPECT_FALSE(taskTextField(2000)->hasFocus());
}

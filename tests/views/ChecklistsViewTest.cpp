#include "ui/views/ChecklistsView.h"

#include "tests/views/ViewTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::testing::clickRow;
using rq::testing::settle;
using rq::views::ChecklistsView;

namespace {

class ChecklistsViewTest : public ::testing::Test
{
protected:
    void open(const Value &checklists)
    {
        store = rq::testing::makeStore(Value::object({{"metadata", Value::emptyObject()}, {"checklists", checklists}}));
        view = std::make_unique<ChecklistsView>(*store);
        view->resize(1200, 800);
        view->show();
    }

    const Value &list() const { return store->state().projectData["checklists"]; }
    QString progress() const { return view->listPane()->row(0).detail; }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<ChecklistsView> view;
};

} // namespace

TEST_F(ChecklistsViewTest, ProgressFollowsAddTickAndDelete)
{
    open(Value::emptyArray());
    EXPECT_EQ(view->listPane()->emptyLabel()->text(), QStringLiteral("No checklists yet."));
    QTest::mouseClick(view->listPane()->addButton(), Qt::LeftButton);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(progress(), QStringLiteral("Empty"));
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("New Checklist"));
    EXPECT_EQ(view->taskRowCount(), 0);

    QTest::mouseClick(view->addTaskButton(), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("0 / 1 completed"));
    ASSERT_EQ(view->taskRowCount(), 1);
    EXPECT_FALSE(view->taskTextField(0)->hasFocus());

    QTest::keyClicks(view->taskTextField(0), QStringLiteral("Book crew"));
    QTest::mouseClick(view->taskTickBox(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("1 / 1 completed"));
    const Value task = list().at(0)["items"].at(0);
    EXPECT_EQ(task["text"].toQString(), QStringLiteral("Book crew"));
    EXPECT_TRUE(task["completed"].toBool());
    EXPECT_TRUE(view->taskTextField(0)->font().strikeOut());

    QTest::mouseClick(view->taskTickBox(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("0 / 1 completed"));
    EXPECT_FALSE(view->taskTextField(0)->font().strikeOut());

    QTest::mouseClick(view->taskDeleteButton(0), Qt::LeftButton);
    EXPECT_EQ(progress(), QStringLiteral("Empty"));
    EXPECT_EQ(view->taskRowCount(), 0);
    EXPECT_TRUE(host.confirmQuestions.isEmpty());
}

TEST_F(ChecklistsViewTest, DeleteChecklistAsksAndRemovesOnlyOnYes)
{
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"items", Value::emptyArray()}})}));
    clickRow(view->listPane(), 0);
    store->setIsDirty(false);

    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this checklist?")});
    EXPECT_EQ(list().size(), 1u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(list().size(), 0u);
    EXPECT_FALSE(view->showsChecklist());
    EXPECT_EQ(view->promptLabel()->text(), QStringLiteral("Select a checklist or create a new one."));
}

TEST_F(ChecklistsViewTest, ClearedTitleIsStoredAndOddChecklistsStillShow)
{
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"owner", "kept"}}),
                       Value::object({{"id", "2"}, {"items", "not a list"}})}));
    EXPECT_EQ(view->listPane()->row(1).title, QString());
    EXPECT_EQ(view->listPane()->row(1).detail, QStringLiteral("Empty"));

    clickRow(view->listPane(), 0);
    view->titleField()->selectAll();
    QTest::keyClick(view->titleField(), Qt::Key_Backspace);
    EXPECT_EQ(list().at(0)["title"], Value(""));
    EXPECT_EQ(list().at(0)["owner"], Value("kept"));

    // A checklist without tasks gets its list with the first one.
    QTest::mouseClick(view->addTaskButton(), Qt::LeftButton);
    EXPECT_EQ(list().at(0)["items"].size(), 1u);
}

TEST_F(ChecklistsViewTest, TaskDeleteButtonIsFaintUntilThePointerIsOverItsRow)
{
    open(Value::array({Value::object(
        {{"id", "1"}, {"title", "Shoot"},
         {"items", Value::array({Value::object({{"id", "t"}, {"text", "x"}, {"completed", false}})})}})}));
    clickRow(view->listPane(), 0);
    ASSERT_EQ(view->taskRowCount(), 1);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->taskDeleteButton(0)->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);

    QWidget *row = view->taskRow(0);
    QEnterEvent enter(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), row->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
}

// The row whose delete button is clicked goes only after the click is over: deleting it inside the
// click would pull the button from under its own signal.
TEST_F(ChecklistsViewTest, DeletedTaskRowOutlivesTheClickOnItsOwnButton)
{
    const auto task = [](const char *id) { return Value::object({{"id", id}, {"text", id}, {"completed", false}}); };
    open(Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"items", Value::array({task("a"), task("b"), task("c")})}})}));
    clickRow(view->listPane(), 0);
    ASSERT_EQ(view->taskRowCount(), 3);

    QPointer<QWidget> clickedRow = view->taskRow(2);
    QPointer<QPushButton> button = view->taskDeleteButton(2);
    bool rowAliveAfterTheClick = false;
    // Connected after the view's own handler, so it runs once that handler is done.
    QObject::connect(button, &QPushButton::clicked, [&] { rowAliveAfterTheClick = !clickedRow.isNull(); });
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_TRUE(rowAliveAfterTheClick);
    EXPECT_EQ(list().at(0)["items"].size(), 2u);
    ASSERT_EQ(view->taskRowCount(), 2);
    EXPECT_EQ(view->taskTextField(1)->text(), QStringLiteral("b"));
    ASSERT_TRUE(clickedRow);
    EXPECT_FALSE(clickedRow->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clickedRow.isNull());
}

// As in the production views, a field not being typed in shows the start of a text too long for
// it, not its end.
TEST_F(ChecklistsViewTest, LongTitleAndTaskTextShowTheirStart)
{
    const QString longText = QStringLiteral("Confirm the harbour permit with the port office before the crew arrives at dawn");
    open(Value::array({Value::object({{"id", "1"}, {"title", longText}, {"items", Value::array({Value::object(
                          {{"id", "a"}, {"text", longText}, {"completed", false}})})}})}));
    view->resize(700, 600);
    clickRow(view->listPane(), 0);
    ASSERT_EQ(view->taskRowCount(), 1);
    EXPECT_EQ(view->taskTextField(0)->text(), longText);
    EXPECT_EQ(view->taskTextField(0)->cursorPosition(), 0);
    EXPECT_EQ(view->titleField()->cursorPosition(), 0);
}

#include "ui/views/TimelineView.h"

#include "tests/views/ProductionTestSupport.h"
#include "ui/theme/IconButton.h"
#include "ui/views/ProductionPage.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::TimelineView;

namespace {

Value event(const char *id, const char *time)
{
    return Value::object({{"id", id}, {"time", time}, {"title", id}, {"location", ""}, {"notes", ""}});
}

class TimelineViewTest : public ::testing::Test
{
protected:
    void open(const Value &timeline)
    {
        store = rq::testing::storeWithList("timeline", timeline);
        view = std::make_unique<TimelineView>(*store);
        view->resize(1200, 800);
        view->show();
        rq::testing::settleEvents();
    }

    const Value &list() const { return store->state().projectData["timeline"]; }
    QStringList order() const
    {
        QStringList ids;
        for (const Value &e : list().items())
            ids << e["id"].toQString();
        return ids;
    }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<TimelineView> view;
};

} // namespace

TEST_F(TimelineViewTest, ArrowsSwapNeighboursAndDoNothingAtTheEnds)
{
    open(Value::array({event("A", "09:00"), event("B", "07:00"), event("C", "10:00")}));
    store->setIsDirty(false);
    EXPECT_DOUBLE_EQ(view->upButton(0)->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(view->downButton(0)->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(view->upButton(2)->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(view->downButton(2)->opacity(), 0.2);

    const Value before = list();
    click(view->upButton(0));
    click(view->downButton(2));
    EXPECT_TRUE(list().isSameAs(before));
    EXPECT_FALSE(store->state().isDirty);

    click(view->downButton(0));
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(view->titleField(0)->text(), QStringLiteral("B"));
    EXPECT_EQ(view->timeField(1)->text(), QStringLiteral("09:00"));
    EXPECT_TRUE(store->state().isDirty);
    click(view->upButton(2));
    EXPECT_EQ(order(), (QStringList{"B", "C", "A"}));

    // The dirty mark stays as it was at the ends, set or not.
    click(view->upButton(0));
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_EQ(order(), (QStringList{"B", "C", "A"}));
}

TEST_F(TimelineViewTest, SingleEntryHasBothArrowsDimmedAndFixed)
{
    open(Value::array({event("A", "09:00")}));
    store->setIsDirty(false);
    EXPECT_DOUBLE_EQ(view->upButton(0)->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(view->downButton(0)->opacity(), 0.2);
    click(view->upButton(0));
    click(view->downButton(0));
    EXPECT_EQ(order(), QStringList{"A"});
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(TimelineViewTest, AddEditAndDeleteAtOnce)
{
    open(Value());
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->emptyState()->headingText(), QStringLiteral("No events scheduled"));
    click(view->addButton());
    ASSERT_EQ(view->rowCount(), 1);
    EXPECT_FALSE(view->showsEmptyState());
    EXPECT_EQ(view->timeField(0)->text(), QStringLiteral("08:00 AM"));
    EXPECT_EQ(view->titleField(0)->text(), QStringLiteral("New Scene / Event"));

    view->timeField(0)->selectAll();
    QTest::keyClick(view->timeField(0), Qt::Key_Backspace);
    EXPECT_EQ(list().at(0)["time"], Value(""));
    EXPECT_EQ(view->timeField(0)->placeholderText(), QStringLiteral("08:00 AM"));
    QTest::keyClicks(view->locationField(0), QStringLiteral(" Dock "));
    QTest::keyClicks(view->notesField(0), QStringLiteral("Cast"));
    EXPECT_EQ(list().at(0)["location"], Value(" Dock "));
    EXPECT_EQ(list().at(0)["notes"], Value("Cast"));

    store->setIsDirty(false);
    click(view->deleteButton(0));
    EXPECT_TRUE(host.confirmQuestions.isEmpty());
    EXPECT_EQ(list().size(), 0u);
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_TRUE(view->showsEmptyState());
}

TEST_F(TimelineViewTest, DeleteButtonBrightensWhileThePointerIsOverItsRow)
{
    open(Value::array({event("A", "09:00")}));
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->opacity(), 0.3);
    rq::testing::pointerEnters(view->row(0));
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->targetOpacity(), 1.0);
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return view->deleteButton(0)->opacity() == 1.0; }, 2000));
    rq::testing::pointerLeaves(view->row(0));
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->targetOpacity(), 0.3);
}

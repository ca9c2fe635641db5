/*
 * Checks ListSlice, a handle on one list in the store's project data, with a fresh store for each
 * test built by the fixture's open. The tests check four things. Change, move, remove and append
 * write the list anew under its key, while other records and other lists stay the very same
 * values. Edits that find nothing return false and leave the dirty flag clear. inRecord reaches a
 * list held inside one record. removeOnYes removes only after a yes, and only while the object
 * that asked still exists.
 */
#include "ui/views/ListEdits.h"

#include "tests/views/ViewTestSupport.h"

#include <gtest/gtest.h>

using rq::core::Value;
using rq::views::ListSlice;

namespace {

// The "extra" field lets a test check that a change keeps the fields it does not name. The full
// record compared after the change still has extra set to "kept".
Value record(const char *id, const char *title)
{
    return Value::object({{"id", id}, {"title", title}, {"extra", "kept"}});
}

class ListSliceTest : public ::testing::Test
{
protected:
    void open(const Value &project)
    {
        store = rq::testing::makeStore(project);
        // Clearing the flag once the store is built means each test can read isDirty as "did my
        // own edits write anything".
        store->setIsDirty(false);
    }
    // Each call reads the current state anew, so the tests call it again after every edit instead
    // of keeping an older result.
    const Value &list(const char *key) const { return store->state().projectData[key]; }

    std::unique_ptr<rq::store::AppStore> store;
};

} // namespace

TEST_F(ListSliceTest, ChangesWriteTheWholeListUnderItsKeyAndKeepTheRest)
{
    const Value other = Value::array({record("x", "X")});
    open(Value::object({{"budget", Value::array({record("a", "A"), record("b", "B")})}, {"timeline", other}}));
    const ListSlice budget(*store, "budget");
    // The second record is copied before the edit so that isSameAs can prove it is still the same
    // shared value, not merely an equal one.
    const Value untouched = list("budget").at(1);

    // change merges the given fields into the record with id "a": the title becomes Alpha, while
    // id and extra stay as they were.
    EXPECT_TRUE(budget.change(QStringLiteral("a"), Value::object({{"title", "Alpha"}})));
    EXPECT_EQ(list("budget").at(0), record("a", "Alpha"));
    EXPECT_TRUE(list("budget").at(1).isSameAs(untouched));
    EXPECT_TRUE(list("timeline").isSameAs(other));
    EXPECT_TRUE(store->state().isDirty);

    // Moving index 0 by +1 turns the order a,b into b,a. Removing "a" then leaves one record,
    // which record() still finds by its id.
    EXPECT_TRUE(budget.move(0, +1));
    EXPECT_EQ(list("budget").at(0)["id"], Value("b"));
    EXPECT_TRUE(budget.remove(QStringLiteral("a")));
    EXPECT_EQ(list("budget").size(), 1u);
    EXPECT_EQ(budget.record(QStringLiteral("b"))["title"], Value("B"));
}

TEST_F(ListSliceTest, ChangesThatFindNothingWriteNothing)
{
    open(Value::object({{"budget", Value::array({record("a", "A"), record("b", "B")})}}));
    const ListSlice budget(*store, "budget");
    const Value before = list("budget");
    // Four kinds of miss follow: an unknown id, moving the first record up, moving the last record
    // down, and an index past the end. Each returns false, and none writes to the store.
    EXPECT_FALSE(budget.change(QStringLiteral("zz"), Value::object({{"title", "?"}})));
    EXPECT_FALSE(budget.remove(QStringLiteral("zz")));
    EXPECT_FALSE(budget.move(0, -1));
    EXPECT_FALSE(budget.move(1, +1));
    EXPECT_FALSE(budget.move(5, -1));
    EXPECT_TRUE(list("budget").isSameAs(before));
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(ListSliceTest, AppendingToAMissingListMakesItWithFreshIds)
{
    // The project has no "timeline" key, so the first appendNew has to create the list. ListSlice
    // makes each id and passes it to the builder.
    open(Value::object({{"metadata", Value::emptyObject()}}));
    const ListSlice timeline(*store, "timeline");
    const QString first = timeline.appendNew([](const QString &id) { return Value::object({{"id", id}}); });
    const QString second = timeline.appendNew([](const QString &id) { return Value::object({{"id", id}}); });
    EXPECT_NE(first, second);
    ASSERT_EQ(list("timeline").size(), 2u);
    EXPECT_EQ(list("timeline").at(1)["id"].toQString(), second);
    // append adds the given records in order after the two already there, so m2 lands at index 3.
    timeline.append({record("m1", "M"), record("m2", "N")});
    EXPECT_EQ(list("timeline").size(), 4u);
    EXPECT_EQ(list("timeline").at(3)["id"], Value("m2"));
}

// A checklist's tasks: a list one level down, written through the checklist.
TEST_F(ListSliceTest, AListInARecordIsWrittenThroughItsRecord)
{
    const Value tasks = Value::array({Value::object({{"id", "t1"}, {"text", "Book"}, {"completed", false}})});
    const Value otherChecklist = Value::object({{"id", "2"}, {"title", "Wrap"}, {"items", Value::emptyArray()}});
    open(Value::object({{"checklists", Value::array({Value::object({{"id", "1"}, {"title", "Shoot"}, {"items", tasks}}),
                                                     otherChecklist})}}));
    const ListSlice checklists(*store, "checklists");

    // The slice is the items list of checklist "1". Changing task t1 writes that checklist with
    // new items, keeps its title, and leaves checklist "2" untouched.
    EXPECT_TRUE(checklists.inRecord(QStringLiteral("1"), "items").change(QStringLiteral("t1"),
                                                                           Value::object({{"completed", true}})));
    const Value &checklist = list("checklists").at(0);
    EXPECT_EQ(checklist["title"], Value("Shoot"));
    EXPECT_EQ(checklist["items"].at(0), Value::object({{"id", "t1"}, {"text", "Book"}, {"completed", true}}));
    EXPECT_TRUE(list("checklists").at(1).isSameAs(otherChecklist));

    checklists.inRecord(QStringLiteral("2"), "items").appendNew(
        [](const QString &id) { return Value::object({{"id", id}, {"text", ""}}); });
    EXPECT_EQ(list("checklists").at(1)["items"].size(), 1u);

    // The flag is cleared again so the checks that follow concern only the slice of the checklist
    // that does not exist.
    store->setIsDirty(false);
    const Value before = list("checklists");
    // No checklist has id "9", so its slice reads as empty. appendNew and remove on it change
    // neither the list nor the flag.
    const ListSlice missing = checklists.inRecord(QStringLiteral("9"), "items");
    EXPECT_EQ(missing.records().size(), 0u);
    missing.appendNew([](const QString &id) { return Value::object({{"id", id}}); });
    EXPECT_FALSE(missing.remove(QStringLiteral("t1")));
    EXPECT_TRUE(list("checklists").isSameAs(before));
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(ListSliceTest, RemovingOnYesAsksFirstAndWaitsForTheAnswer)
{
    rq::testing::FakeHost host;
    open(Value::object({{"moodboard", Value::array({record("a", "A"), record("b", "B")})}}));
    const ListSlice board(*store, "moodboard");
    auto asker = std::make_unique<QObject>();

    // FakeHost answers confirm questions from this queue in order; the first answer is no.
    host.confirmAnswers.enqueue(false);
    rq::views::removeOnYes(board, asker.get(), QStringLiteral("Delete this image?"), QStringLiteral("a"));
    // removeOnYes does not remove at once. The question is asked and answered only while the event
    // loop runs, so each check follows runUntilIdle.
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this image?")});
    EXPECT_EQ(list("moodboard").size(), 2u);
    EXPECT_FALSE(store->state().isDirty);

    // The view that asked has gone before the answer: nothing is removed.
    host.confirmAnswers.enqueue(true);
    rq::views::removeOnYes(board, asker.get(), QStringLiteral("Delete this image?"), QStringLiteral("a"));
    asker.reset();
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(list("moodboard").size(), 2u);

    // This third call has a fresh, living asker and a yes answer. It removes "a", leaves only "b",
    // and sets the dirty flag.
    auto other = std::make_unique<QObject>();
    host.confirmAnswers.enqueue(true);
    rq::views::removeOnYes(board, other.get(), QStringLiteral("Delete this image?"), QStringLiteral("a"));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(list("moodboard").size(), 1u);
    EXPECT_EQ(list("moodboard").at(0)["id"], Value("b"));
    EXPECT_TRUE(store->state().isDirty);
}

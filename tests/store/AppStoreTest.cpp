#include "ui/store/AppStore.h"

#include <gtest/gtest.h>

using rq::core::Value;
using rq::store::AppStore;

TEST(AppStore, SubscribersHearOnlyWhenTheirSliceIsAnotherObject)
{
    AppStore store(Value::object({{"metadata", Value::object({{"title", "T"}})}, {"characters", Value::emptyArray()}}),
                   Value::emptyObject(), {});
    QObject context;
    int characterChanges = 0;
    store.subscribe(&context, [](const rq::store::AppState &s) { return s.projectData["characters"]; },
                    [&](const Value &) { ++characterChanges; });
    store.updateMetadata(Value::object({{"title", "U"}}));
    EXPECT_EQ(characterChanges, 0);
    store.updateProjectData(Value::object({{"characters", Value::emptyArray()}}));
    EXPECT_EQ(characterChanges, 1);
    EXPECT_TRUE(store.state().isDirty);
}

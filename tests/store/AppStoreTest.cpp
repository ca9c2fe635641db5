/*
 * Tests AppStore, which holds an AppState built from a project record, a settings object and a
 * callback that saves settings. Subscribers register a context object, a selector and a callback.
 * The callback runs only when the selected slice is a different object, so identity decides, not
 * equal content. Update actions merge into the project record shallowly: key order is kept, new
 * keys go last, and untouched members stay shared with the previous state. Each action has a fixed
 * effect on the dirty mark, and new settings go to the callback before the store takes them.
 */
#include "ui/core/Json.h"
#include "ui/store/AppStore.h"

#include <gtest/gtest.h>

#include <functional>

using rq::core::Value;
using rq::core::writeJson;
using rq::store::AppState;
using rq::store::AppStore;

namespace {

Value sampleRecord()
{
    // Each call builds new Values. Two records from separate calls therefore match in content but
    // are distinct objects, which the identity checks below rely on.
    return Value::object({
        {"metadata", Value::object({{"title", "T"}, {"genre", ""}})},
        {"scriptContent", Value::null()},
        {"characters", Value::array({Value::object({{"id", "1"}, {"photoDataUrl", std::string(1000, 'A')}})})},
        {"props", Value::emptyArray()},
    });
}

// Joins the member names in stored order, each followed by a space; for sampleRecord this gives
// "metadata scriptContent characters props ".
std::string keyList(const Value &record)
{
    std::string out;
    for (const auto &member : record.members())
        out += member.first + " ";
    return out;
}

TEST(AppStore, AFailingSubscriberGoesToTheHandlerAndTheOthersAreStillTold)
{
    // An empty settings writer is enough here because this test never calls setGlobalSettings.
    AppStore store(sampleRecord(), Value::emptyObject(), {});
    QObject failing, other;
    const QObject *failedContext = nullptr;
    QString failure;
    // The handler receives the context the failing subscriber registered with, plus the thrown
    // exception as an exception_ptr; rethrowing it is how the message is read back.
    store.setSubscriberFailureHandler([&](const QObject *context, std::exception_ptr error) {
        failedContext = context;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    store.subscribe(&failing, [](const AppState &s) { return s.currentView; },
                    [](const QString &) { throw std::runtime_error("cannot draw"); });
    QString seen;
    store.subscribe(&other, [](const AppState &s) { return s.currentView; }, [&](const QString &v) { seen = v; });

    // setCurrentView returns normally even though a subscriber throws. The state is updated, the
    // failure reaches the handler, and the later subscriber still receives "budget".
    store.setCurrentView(QStringLiteral("budget"));
    EXPECT_EQ(store.state().currentView, QStringLiteral("budget"));
    EXPECT_EQ(failedContext, &failing);
    EXPECT_EQ(failure, QStringLiteral("cannot draw"));
    EXPECT_EQ(seen, QStringLiteral("budget"));
}

} // namespace

TEST(AppStore, SubscribersHearOnlyWhenTheirSliceIsAnotherObject)
{
    AppStore store(sampleRecord(), Value::emptyObject(), {});
    QObject context;
    int characterChanges = 0;
    int viewChanges = 0;
    // The selector picks the characters member. updateMetadata and updateScriptContent replace
    // other members and leave characters as the same object, so this callback stays silent for
    // them.
    store.subscribe(&context, [](const AppState &s) { return s.projectData["characters"]; },
                    [&](const Value &) { ++characterChanges; });
    store.subscribe(&context, [](const AppState &s) { return s.currentView; }, [&](const QString &) { ++viewChanges; });
    store.updateMetadata(Value::object({{"title", "U"}}));
    store.updateScriptContent(Value::object({{"type", "doc"}}));
    store.setCurrentView(QStringLiteral("home")); // the same text: no news
    EXPECT_EQ(characterChanges, 0);
    EXPECT_EQ(viewChanges, 0);
    // An equal but new list is news: identity, not equality, decides.
    const Value equalList(rq::core::Array(store.state().projectData["characters"].items()));
    store.updateProjectData(Value::object({{"characters", equalList}}));
    EXPECT_EQ(characterChanges, 1);
    store.setCurrentView(QStringLiteral("script"));
    EXPECT_EQ(viewChanges, 1);
}

TEST(AppStore, DirtyMarkFollowsEachAction)
{
    // Each case runs from a clean start and from a dirty start. When changesMark is false, the
    // mark must end as it started; when true, it must end as dirtyAfter.
    const struct
    {
        const char *action;
        std::function<void(AppStore &)> run;
        bool dirtyAfter; // starting from dirty and from clean: true = set, false = cleared, unchanged otherwise
        bool changesMark;
    } cases[] = {
        {"updateProjectData", [](AppStore &s) { s.updateProjectData(Value::object({{"props", Value::emptyArray()}})); }, true, true},
        {"updateMetadata", [](AppStore &s) { s.updateMetadata(Value::object({{"genre", "Drama"}})); }, true, true},
        {"updateScriptContent same", [](AppStore &s) { s.updateScriptContent(s.state().projectData["scriptContent"]); }, true, true},
        {"setProjectData same", [](AppStore &s) { s.setProjectData(s.state().projectData); }, false, true},
        {"setIsDirty false", [](AppStore &s) { s.setIsDirty(false); }, false, true},
        {"setCurrentView", [](AppStore &s) { s.setCurrentView(QStringLiteral("budget")); }, false, false},
        {"setProjectPath", [](AppStore &s) { s.setProjectPath(QStringLiteral("/x.reelquill")); }, false, false},
        {"setGlobalSettings", [](AppStore &s) { s.setGlobalSettings(Value::object({{"theme", "dark"}})); }, false, false},
        {"setSettingsOpen", [](AppStore &s) { s.setSettingsOpen(true); }, false, false},
    };
    for (const auto &c : cases) {
        for (const bool startDirty : {false, true}) {
            // Each case and starting state gets a fresh store, so no dirty mark carries over from
            // one run to the next. The no-op writer is needed because the setGlobalSettings case
            // calls it.
            AppStore store(sampleRecord(), Value::emptyObject(), [](const Value &) {});
            EXPECT_FALSE(store.state().isDirty);
            // updateMetadata sets the mark, as the first rows of the table require, so this puts
            // the store in the dirty start.
            if (startDirty)
                store.updateMetadata(Value::object({{"title", "dirty"}}));
            c.run(store);
            // For example, setCurrentView from dirty has changesMark false, so the expected value
            // is startDirty, which is true. setProjectData from either start has changesMark true
            // and dirtyAfter false, so the expected value is false.
            const bool expected = c.changesMark ? c.dirtyAfter : startDirty;
            EXPECT_EQ(store.state().isDirty, expected) << c.action << (startDirty ? " from dirty" : " from clean");
        }
    }
}

TEST(AppStore, SetProjectDataInstallsAShallowCopyAndKeepsPathAndView)
{
    AppStore store(sampleRecord(), Value::emptyObject(), {});
    store.setProjectPath(QStringLiteral("/old.reelquill"));
    store.setCurrentView(QStringLiteral("props"));
    const Value incoming = sampleRecord();
    // The store keeps a new top-level object with the same keys in the same order, while each
    // member is still the incoming object.
    store.setProjectData(incoming);
    const Value &held = store.state().projectData;
    EXPECT_FALSE(held.isSameAs(incoming));
    EXPECT_EQ(keyList(held), keyList(incoming));
    EXPECT_TRUE(held["characters"].isSameAs(incoming["characters"]));
    EXPECT_EQ(store.state().projectPath, QStringLiteral("/old.reelquill"));
    EXPECT_EQ(store.state().currentView, QStringLiteral("props"));
}

TEST(AppStore, UpdatesMergeInPlaceAppendNewKeysAndShareTheRest)
{
    AppStore store(sampleRecord(), Value::emptyObject(), {});
    const Value before = store.state().projectData;

    // props is replaced in its existing slot and moodboard, being new, is appended last.
    // characters, metadata and the strings nested in them stay the same objects.
    store.updateProjectData(Value::object({{"moodboard", Value::emptyArray()}, {"props", Value::array({1})}}));
    Value held = store.state().projectData;
    EXPECT_EQ(keyList(held), "metadata scriptContent characters props moodboard ");
    EXPECT_EQ(writeJson(held["props"]), "[1]");
    EXPECT_TRUE(held["characters"].isSameAs(before["characters"]));
    EXPECT_TRUE(held["characters"].at(0)["photoDataUrl"].isSameAs(before["characters"].at(0)["photoDataUrl"]));
    EXPECT_TRUE(held["metadata"].isSameAs(before["metadata"]));
    // before still holds the previous top-level object, and the merge did not change it: its props
    // is still the empty list.
    EXPECT_EQ(writeJson(before["props"]), "[]"); // the old state is untouched

    store.updateMetadata(Value::object({{"contact", "Line 1\nLine 2"}}));
    // Metadata merges the same way one level down. title is replaced where it stands, and the new
    // keys contact and author follow in the order of the calls.
    store.updateMetadata(Value::object({{"author", "A. Writer"}, {"title", "New"}}));
    held = store.state().projectData;
    EXPECT_EQ(writeJson(held["metadata"]), R"({"title":"New","genre":"","contact":"Line 1\nLine 2","author":"A. Writer"})");
    EXPECT_TRUE(held["characters"].isSameAs(before["characters"]));

    // updateScriptContent replaces the value in the scriptContent slot without moving it, and
    // metadata remains the object from the previous state.
    store.updateScriptContent(Value::object({{"type", "doc"}}));
    EXPECT_EQ(keyList(store.state().projectData), "metadata scriptContent characters props moodboard ");
    EXPECT_TRUE(store.state().projectData["metadata"].isSameAs(held["metadata"]));
}

TEST(AppStore, MetadataIsAddedLastToARecordWithoutIt)
{
    // A record with no metadata member gains one at the end, holding only the given fields.
    AppStore store(Value::object({{"version", 2}, {"scenes", Value::emptyArray()}}), Value::emptyObject(), {});
    store.updateMetadata(Value::object({{"title", "Found"}}));
    EXPECT_EQ(writeJson(store.state().projectData), R"({"version":2,"scenes":[],"metadata":{"title":"Found"}})");
}

TEST(AppStore, SettingsAreWrittenBeforeTheStoreTakesThem)
{
    Value written;
    AppStore *storePtr = nullptr;
    bool storeStillOld = false;
    // The writer reads the store through storePtr, which is set just below, before the
    // setGlobalSettings call that reaches the writer. Reading the store from inside the writer
    // shows whether the store had already switched to the new settings.
    AppStore store(Value::emptyObject(), rq::core::parseJson(R"({"autoSave":5,"theme":"light"})"),
                   [&](const Value &settings) {
                       written = settings;
                       storeStillOld = storePtr->state().globalSettings["theme"].toStdString() == "light";
                   });
    storePtr = &store;
    // The new settings merge into the held ones: autoSave is kept, theme is replaced in place and
    // currency is appended. The writer sees the merged object while the store still holds "light".
    store.setGlobalSettings(Value::object({{"theme", "dark"}, {"currency", "$"}}));
    EXPECT_TRUE(storeStillOld);
    EXPECT_EQ(writeJson(written), R"({"autoSave":5,"theme":"dark","currency":"$"})");
    // After the writer returns, the store holds the very object it passed to the writer.
    EXPECT_TRUE(store.state().globalSettings.isSameAs(written));

    AppStore refusing(Value::emptyObject(), Value::object({{"theme", "light"}}),
                      [](const Value &) { throw std::runtime_error("refused"); });
    const Value held = refusing.state().globalSettings;
    // A writer that throws lets the exception leave setGlobalSettings, and the store keeps its old
    // settings object.
    EXPECT_THROW(refusing.setGlobalSettings(Value::object({{"theme", "dark"}})), std::runtime_error);
    EXPECT_TRUE(refusing.state().globalSettings.isSameAs(held));
}

/*
 * Checks the record a fresh app store starts with and the records the project factories make, by
 * comparing their JSON text, so both the values and the order of fields are tested. The store is
 * built over settings in an empty temporary INI file, so nothing stored can change the defaults.
 * Category lists and file-dialog filters are checked the same way, order included.
 */
#include "ui/core/Json.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::core::writeJson;

namespace {

// Collects member names in the order the object holds them, so comparing against a vector tests
// order as well as presence.
std::vector<std::string> keys(const Value &record)
{
    std::vector<std::string> out;
    for (const auto &member : record.members())
        out.push_back(member.first);
    return out;
}

} // namespace

TEST(ProjectRecord, FreshStoreHoldsTheDefaultRecord)
{
    QTemporaryDir dir;
    auto storage = rq::platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("settings.ini")));
    const auto store = rq::project::createAppStore(*storage);
    const rq::store::AppState &state = store->state();
    EXPECT_EQ(state.currentView, QStringLiteral("home"));
    EXPECT_FALSE(state.projectPath.has_value());
    EXPECT_FALSE(state.isDirty);
    EXPECT_FALSE(state.isSettingsOpen);
    // Fifteen keys in the order the default record holds them; the check fails if any is missing,
    // added or moved.
    const std::vector<std::string> expected{"metadata",  "scriptContent", "scenes",      "characters",
                                            "locations", "props",         "moodboard",   "checklists",
                                            "budget",    "timeline",      "documents",   "cameraNotes",
                                            "editingNotes", "colorGradingNotes", "soundDesignNotes"};
    EXPECT_EQ(keys(state.projectData), expected);
    // The poster must be a JSON null and the currency the rupee sign, both at the end of the
    // metadata.
    EXPECT_EQ(writeJson(state.projectData["metadata"]),
              R"({"title":"Untitled Project","genre":"","duration":"","language":"","currency":"₹","poster":null})");
    EXPECT_TRUE(state.projectData["scriptContent"].isNull());

    const Value blank = rq::project::blankProjectData();
    // A blank record has only the first eleven of these keys, metadata through documents; the four
    // notes keys belong to the default record alone.
    EXPECT_EQ(keys(blank), std::vector<std::string>(expected.begin(), expected.begin() + 11));
    // Every New Project gets lists and metadata of its own.
    EXPECT_FALSE(blank["characters"].isSameAs(rq::project::blankProjectData()["characters"]));
}

TEST(ProjectRecord, NewListRecordsHaveTheirFieldsInOrder)
{
    using namespace rq::project;
    const QString id = QStringLiteral("1765800000000");
    // Each case pairs a record with its exact JSON text; the mood image id is the fixed id with
    // "0.5" appended, giving "17658000000000.5".
    const struct
    {
        Value record;
        const char *text;
    } cases[] = {
        {newCharacter(id),
         R"({"id":"1765800000000","name":"New Character","role":"","age":"","description":"","notes":"","photoDataUrl":null})"},
        {newLocation(id),
         R"({"id":"1765800000000","name":"New Location","type":"INT.","timeOfDay":"DAY","description":"","address":"","notes":"","photoDataUrl":null})"},
        {newPropItem(id),
         R"({"id":"1765800000000","name":"New Prop","category":"Prop","owner":"","description":"","notes":"","photoDataUrl":null})"},
        {newMoodImage(id + QStringLiteral("0.5"), QStringLiteral("data:image/png;base64,AA==")),
         R"({"id":"17658000000000.5","url":"data:image/png;base64,AA==","caption":"Inspiration"})"},
        {newChecklist(id), R"({"id":"1765800000000","title":"New Checklist","items":[]})"},
        {newChecklistItem(id), R"({"id":"1765800000000","text":"","completed":false})"},
        {newExpense(id),
         R"({"id":"1765800000000","category":"Pre-Production","description":"New Expense","estimated":0,"actual":0,"notes":""})"},
        {newTimelineEvent(id),
         R"({"id":"1765800000000","time":"08:00 AM","title":"New Scene / Event","location":"","notes":""})"},
        {newProjectDocument(id, QStringLiteral("plan.pdf"), QStringLiteral("application/pdf"), 1234,
                            QStringLiteral("data:application/pdf;base64,JVBERg==")),
         R"({"id":"1765800000000","name":"plan.pdf","type":"application/pdf","size":1234,"url":"data:application/pdf;base64,JVBERg==","notes":""})"},
    };
    // Output is compared as text, so a field out of place fails a case just as a wrong value does.
    for (const auto &c : cases)
        EXPECT_EQ(writeJson(c.record), c.text);

    // These lists are compared whole, so their order is fixed too.
    EXPECT_EQ(locationTypes(), QStringList({"INT.", "EXT.", "INT./EXT."}));
    EXPECT_EQ(propCategories(), QStringList({"Prop", "Costume", "Vehicle", "Weapon", "Special FX"}));
    EXPECT_EQ(expenseCategories(), QStringList({"Pre-Production", "Production", "Post-Production", "Distribution",
                                                "Marketing", "Other"}));
    // Each filter is checked only by its name or by its extensions.
    EXPECT_EQ(Filters::project().name, QStringLiteral("ReelQuill Project"));
    EXPECT_EQ(Filters::project().extensions, QStringList({"reelquill"}));
    EXPECT_EQ(Filters::images().extensions, QStringList({"png", "jpeg", "jpg", "webp"}));
    EXPECT_EQ(Filters::documents().extensions, QStringList({"pdf", "txt", "md", "docx"}));
    EXPECT_EQ(Filters::textFile().name, QStringLiteral("Text File"));
    EXPECT_EQ(Filters::pdfDocument().name, QStringLiteral("PDF Document"));
}

/*
 * Builds the default values the project works with: the whole project record, its metadata and a
 * fresh entry for each list in it. Each is an object whose keys keep the order given here. That
 * order matters, because projectFileText writes a record's keys in the order they are held. The
 * value lists give each new entry its starting select value, and the Filters functions list the
 * extensions each file dialog accepts.
 */
#include "ui/project/ProjectRecord.h"

namespace rq::project {

using core::Value;

namespace {

// Eleven keys are always present, with metadata first; withNotes adds the four notes lists after
// them, for fifteen in all. scriptContent starts as null and every list starts empty.
Value projectRecord(bool withNotes)
{
    core::Members members{
        {"metadata", defaultMetadata()},
        {"scriptContent", Value::null()},
        {"scenes", Value::emptyArray()},
        {"characters", Value::emptyArray()},
        {"locations", Value::emptyArray()},
        {"props", Value::emptyArray()},
        {"moodboard", Value::emptyArray()},
        {"checklists", Value::emptyArray()},
        {"budget", Value::emptyArray()},
        {"timeline", Value::emptyArray()},
        {"documents", Value::emptyArray()},
    };
    if (withNotes) {
        for (const char *key : {"cameraNotes", "editingNotes", "colorGradingNotes", "soundDesignNotes"})
            members.emplace_back(key, Value::emptyArray());
    }
    return Value(std::move(members));
}

} // namespace

// The title "Untitled Project" matches the fallback addRecentProject uses for an empty title, and
// currency is the same sign as in the default settings text.
Value defaultMetadata()
{
    return Value::object({
        {"title", "Untitled Project"},
        {"genre", ""},
        {"duration", ""},
        {"language", ""},
        {"currency", "\u20B9"},
        {"poster", Value::null()},
    });
}

// Both records come from projectRecord and differ only in the withNotes flag.
Value defaultProjectData()
{
    return projectRecord(true);
}

Value blankProjectData()
{
    return projectRecord(false);
}

Value newCharacter(const QString &id)
{
    return Value::object({
        {"id", id},
        {"name", "New Character"},
        {"role", ""},
        {"age", ""},
        {"description", ""},
        {"notes", ""},
        {"photoDataUrl", Value::null()},
    });
}

Value newLocation(const QString &id)
{
    // type takes the first location type, INT., and timeOfDay starts at DAY.
    return Value::object({
        {"id", id},
        {"name", "New Location"},
        {"type", locationTypes().first()},
        {"timeOfDay", "DAY"},
        {"description", ""},
        {"address", ""},
        {"notes", ""},
        {"photoDataUrl", Value::null()},
    });
}

Value newPropItem(const QString &id)
{
    // category takes the first prop category, Prop.
    return Value::object({
        {"id", id},
        {"name", "New Prop"},
        {"category", propCategories().first()},
        {"owner", ""},
        {"description", ""},
        {"notes", ""},
        {"photoDataUrl", Value::null()},
    });
}

Value newMoodImage(const QString &id, const QString &dataUrl)
{
    return Value::object({{"id", id}, {"url", dataUrl}, {"caption", "Inspiration"}});
}

Value newChecklist(const QString &id)
{
    return Value::object({{"id", id}, {"title", "New Checklist"}, {"items", Value::emptyArray()}});
}

// A checklist item starts unchecked, with empty text.
Value newChecklistItem(const QString &id)
{
    return Value::object({{"id", id}, {"text", ""}, {"completed", false}});
}

Value newExpense(const QString &id)
{
    // category takes the first expense category, Pre-Production; estimated and actual start at 0
    // as numbers, not as text.
    return Value::object({
        {"id", id},
        {"category", expenseCategories().first()},
        {"description", "New Expense"},
        {"estimated", 0},
        {"actual", 0},
        {"notes", ""},
    });
}

Value newTimelineEvent(const QString &id)
{
    return Value::object({
        {"id", id},
        {"time", "08:00 AM"},
        {"title", "New Scene / Event"},
        {"location", ""},
        {"notes", ""},
    });
}

// The caller's name, MIME type, size and data URL are stored as given, with size kept as a number
// and notes starting empty.
Value newProjectDocument(const QString &id, const QString &name, const QString &mimeType, double size,
                         const QString &dataUrl)
{
    return Value::object({
        {"id", id},
        {"name", name},
        {"type", mimeType},
        {"size", size},
        {"url", dataUrl},
        {"notes", ""},
    });
}

// The order in these lists matters: a new record takes the first entry, so reordering a list
// changes new records.
QStringList locationTypes()
{
    return {QStringLiteral("INT."), QStringLiteral("EXT."), QStringLiteral("INT./EXT.")};
}

QStringList propCategories()
{
    return {QStringLiteral("Prop"), QStringLiteral("Costume"), QStringLiteral("Vehicle"), QStringLiteral("Weapon"),
            QStringLiteral("Special FX")};
}

QStringList expenseCategories()
{
    return {QStringLiteral("Pre-Production"), QStringLiteral("Production"), QStringLiteral("Post-Production"),
            QStringLiteral("Distribution"),   QStringLiteral("Marketing"),  QStringLiteral("Other")};
}

namespace Filters {

// This has the same name and extension as projectFileFilter, so the two give the same filter.
platform::FileFilter project()
{
    return {QStringLiteral("ReelQuill Project"), {QStringLiteral("reelquill")}};
}

platform::FileFilter images()
{
    return {QStringLiteral("Images"),
            {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("webp")}};
}

platform::FileFilter documents()
{
    return {QStringLiteral("Documents"),
            {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("docx")}};
}

platform::FileFilter textFile()
{
    return {QStringLiteral("Text File"), {QStringLiteral("txt")}};
}

platform::FileFilter pdfDocument()
{
    return {QStringLiteral("PDF Document"), {QStringLiteral("pdf")}};
}

} // namespace Filters

} // namespace rq::project

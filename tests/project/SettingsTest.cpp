/*
 * Tests how global settings and the recent-projects list are read from and written to a key-value
 * store. Most tests use a settings file in a temporary folder and reopen it through a second store
 * to see what a later run would read. Others use a storage whose writes always throw, to show that
 * a refused write leaves held state alone and reaches the caller.
 */
#include "ui/core/Json.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/RecentProjects.h"
#include "ui/store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::core::writeJson;
using rq::platform::KeyValueStore;
using namespace rq::project;

namespace {

// Comparisons are made on JSON text, so this key order is part of what is checked.
const std::string defaults = R"({"autoSave":5,"fontSize":16,"theme":"light","spellcheck":true,"currency":"₹"})";

class SettingsFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<KeyValueStore> storage =
        rq::platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("settings.ini")));

    // Returns the raw text under a key; std::nullopt means nothing was ever written there, which
    // differs from an empty string.
    std::optional<std::string> stored(const QString &key) const
    {
        const auto text = storage->read(key);
        return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
    }
};

// A storage that refuses every write, as a full one does.
class RefusingStorage : public KeyValueStore
{
public:
    // Returned for every key, so one value serves both the settings and the recent list.
    std::optional<QString> value;
    std::optional<QString> read(const QString &) const override { return value; }
    void write(const QString &, const QString &) override { throw rq::platform::StorageError("storage full"); }
};

} // namespace

// The defaults are held in memory but not stored until the first change, which then stores the
// whole merged object with the changed key kept in its place.
TEST_F(SettingsFile, FirstRunUsesTheDefaultsAndWritesAllOnTheFirstChange)
{
    const auto store = createAppStore(*storage);
    EXPECT_EQ(writeJson(store->state().globalSettings), defaults);
    EXPECT_FALSE(stored(globalSettingsKey));

    store->setGlobalSettings(Value::object({{"theme", "dark"}}));
    EXPECT_EQ(stored(globalSettingsKey),
              R"({"autoSave":5,"fontSize":16,"theme":"dark","spellcheck":true,"currency":"₹"})");
    EXPECT_EQ(writeJson(store->state().globalSettings), *stored(globalSettingsKey));
    // Read back by the next run through the same file.
    auto again = rq::platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(writeJson(loadGlobalSettings(*again)), *stored(globalSettingsKey));
}

// A stored object is used as it is: missing default keys are not filled in, the unknown "own" is
// kept, and a key added later goes at the end.
TEST_F(SettingsFile, StoredObjectIsUsedWithoutCompletion)
{
    storage->write(globalSettingsKey, QStringLiteral(R"({"theme":"dark","own":[1]})"));
    const auto store = createAppStore(*storage);
    EXPECT_EQ(writeJson(store->state().globalSettings), R"({"theme":"dark","own":[1]})");
    store->setGlobalSettings(Value::object({{"fontSize", 20}}));
    EXPECT_EQ(stored(globalSettingsKey), R"({"theme":"dark","own":[1],"fontSize":20})");
}

TEST_F(SettingsFile, UnusableStoredTextFallsBackToTheDefaults)
{
    // Empty text, non-JSON, an array, a string, null and a cut-off object all give the defaults,
    // so only a whole JSON object is used.
    for (const char *text : {"", "not json", "[1,2]", "\"dark\"", "null", "{\"theme\":"}) {
        storage->write(globalSettingsKey, QString::fromUtf8(text));
        EXPECT_EQ(writeJson(loadGlobalSettings(*storage)), defaults) << text;
    }
}

// The write throws before anything changes: the held settings stay the very same value and the
// subscriber is not called, while the StorageError reaches the caller.
TEST(GlobalSettings, RefusedWriteKeepsTheHeldSettingsAndReachesTheCaller)
{
    RefusingStorage storage;
    storage.value = QStringLiteral(R"({"theme":"light"})");
    const auto store = createAppStore(storage);
    const Value before = store->state().globalSettings;
    int told = 0;
    QObject context;
    store->subscribe(&context, [](const rq::store::AppState &s) { return s.globalSettings; },
                     [&](const Value &) { ++told; });
    EXPECT_THROW(store->setGlobalSettings(Value::object({{"theme", "dark"}})), rq::platform::StorageError);
    EXPECT_TRUE(store->state().globalSettings.isSameAs(before));
    EXPECT_EQ(told, 0);
}

// Paths match only when exactly equal, so a change of case or a doubled slash makes a new entry.
// Trace: a, A and //a are added; adding a again moves it to the front with its new title; the
// empty path is skipped. That leaves a, //a, A, and A's empty title shows as "Untitled Project".
TEST_F(SettingsFile, RecentListIsNewestFirstUniqueByExactPathAndAtMostTen)
{
    addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), QStringLiteral("A"));
    addRecentProject(*storage, QStringLiteral("/p/A.reelquill"), QString());
    addRecentProject(*storage, QStringLiteral("/p//a.reelquill"), QStringLiteral("Slashes"));
    addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), QStringLiteral("A again"));
    addRecentProject(*storage, QString(), QStringLiteral("ignored"));

    Value list = loadRecentProjects(*storage);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0)["path"].toStdString(), "/p/a.reelquill");
    EXPECT_EQ(list.at(0)["title"].toStdString(), "A again");
    EXPECT_EQ(list.at(1)["path"].toStdString(), "/p//a.reelquill");
    EXPECT_EQ(list.at(2)["title"].toStdString(), "Untitled Project");
    // Each entry holds path, title and lastOpened in that order; lastOpened is only checked to be
    // above 1.7e12.
    const auto &first = list.at(0).members();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].first, "lastOpened");
    EXPECT_GT(first[2].second.toNumber(), 1.7e12);

    // Twelve more on top of three make fifteen; only the ten newest, 11 down to 2, are kept.
    for (int i = 0; i < 12; ++i)
        addRecentProject(*storage, QStringLiteral("/p/%1.reelquill").arg(i), QStringLiteral("T%1").arg(i));
    list = loadRecentProjects(*storage);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.at(0)["path"].toStdString(), "/p/11.reelquill");
    EXPECT_EQ(list.at(9)["path"].toStdString(), "/p/2.reelquill");
}

TEST_F(SettingsFile, BrokenRecentListCostsOnlyTheList)
{
    // Adding an entry leaves unusable stored text unchanged and loading gives an empty array; for
    // "[null]" only the array type is checked.
    for (const char *text : {"not json", "{\"path\":\"/x\"}", "[null]", "7"}) {
        storage->write(recentProjectsKey, QString::fromUtf8(text));
        addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), QStringLiteral("A"));
        EXPECT_EQ(stored(recentProjectsKey), text) << "the stored text changed";
        if (std::string(text) != "[null]") {
            EXPECT_EQ(loadRecentProjects(*storage).size(), 0u) << text;
        }
        EXPECT_TRUE(loadRecentProjects(*storage).isArray()) << text;
    }
    // An empty string counts as no list rather than a broken one, so the next add stores a list of
    // one.
    storage->write(recentProjectsKey, QString());
    EXPECT_EQ(loadRecentProjects(*storage).size(), 0u);
    addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), QStringLiteral("A"));
    EXPECT_EQ(loadRecentProjects(*storage).size(), 1u);
}

// A title of any length is kept to its first 1,000 characters, cut between characters: when it is
// stored, and when a list stored before (by an older version) is read or carried on.
TEST_F(SettingsFile, RecentTitlesAreCutToAThousandCharacters)
{
    // 999 ASCII letters plus the rupee sign, three bytes in UTF-8, make exactly 1,000 characters,
    // so cutting by bytes or by UTF-16 units would show here.
    const QString thousand = QString(999, QLatin1Char('t')) + QStringLiteral("₹");
    const struct
    {
        const char *label;
        QString title;
        QString kept;
    } cases[] = {
        {"short", QStringLiteral("Night Train"), QStringLiteral("Night Train")},
        {"exactly a thousand, the last of three bytes", thousand, thousand},
        {"one more", thousand + QStringLiteral("x"), thousand},
        {"a pair of UTF-16 units counts as one", QString(999, QLatin1Char('t')) + QStringLiteral("🎬🎬"),
         QString(999, QLatin1Char('t')) + QStringLiteral("🎬")},
        {"four million", QString(4'000'000, QLatin1Char('T')), QString(1000, QLatin1Char('T'))},
    };
    // Each case runs three ways: a title added new, an old stored title carried along when another
    // entry is added, and an old stored title read by loadRecentProjects, which also stores the
    // cut list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        storage->write(recentProjectsKey, QStringLiteral("[]"));
        addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), c.title);
        EXPECT_EQ(loadRecentProjects(*storage).at(0)["title"].toQString(), c.kept);

        // Stored long before: cut in what is written with the next entry; shown cut, and stored cut
        // in its place, so that the next start reads only the cut title.
        const Value old = Value::array({Value::object({{"path", "/p/old.reelquill"}, {"title", Value(c.title)}, {"lastOpened", 1}})});
        const QString oldText = QString::fromStdString(writeJson(old));
        storage->write(recentProjectsKey, oldText);
        addRecentProject(*storage, QStringLiteral("/p/new.reelquill"), QStringLiteral("New"));
        // The new entry goes first, so the carried one is at index 1.
        const Value written = rq::core::parseJson(*stored(recentProjectsKey));
        EXPECT_EQ(written.at(1)["title"].toQString(), c.kept);
        EXPECT_EQ(written.at(1)["path"].toStdString(), "/p/old.reelquill");

        storage->write(recentProjectsKey, oldText);
        EXPECT_EQ(loadRecentProjects(*storage).at(0)["title"].toQString(), c.kept);
        const Value storedAfterShowing = rq::core::parseJson(*stored(recentProjectsKey));
        EXPECT_EQ(storedAfterShowing.at(0)["title"].toQString(), c.kept);
        EXPECT_EQ(writeJson(storedAfterShowing.at(0)["path"]), R"("/p/old.reelquill")");
    }
}

// removeRecentProject filters the list it is given, not what is stored, and drops every entry with
// that path, so both /a entries go; the result is then written over the stored text.
TEST_F(SettingsFile, RemovingWritesTheShownListLessThatPath)
{
    const Value shown = rq::core::parseJson(
        R"([{"path":"/a","title":"A","lastOpened":1},{"path":"/b","title":"B","lastOpened":2},{"path":"/a","title":"A2","lastOpened":3}])");
    storage->write(recentProjectsKey, QStringLiteral("[]")); // changed since it was shown: not read again
    const Value rest = removeRecentProject(*storage, shown, QStringLiteral("/a"));
    EXPECT_EQ(writeJson(rest), R"([{"path":"/b","title":"B","lastOpened":2}])");
    EXPECT_EQ(stored(recentProjectsKey), writeJson(rest));

    // With writes refused, the filtered list is still returned and no error escapes.
    RefusingStorage refusing;
    EXPECT_EQ(writeJson(removeRecentProject(refusing, shown, QStringLiteral("/b"))),
              R"([{"path":"/a","title":"A","lastOpened":1},{"path":"/a","title":"A2","lastOpened":3}])");
}

// The storage refuses while a plain file stands where its folder should be, and works again once
// the folder is there.
TEST(SettingsStorage, ARefusedWriteLeavesLaterWritesToBeJudgedOnTheirOwn)
{
    // A plain file at the folder's path makes writes under it fail until a real folder replaces
    // it.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto storage = rq::platform::createSettingsKeyValueStore(folder + QStringLiteral("/settings.ini"));
    const auto store = createAppStore(*storage);

    EXPECT_THROW(store->setGlobalSettings(Value::object({{"theme", "dark"}})), rq::platform::StorageError);
    EXPECT_EQ(store->state().globalSettings["theme"].toStdString(), "light");

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    store->setGlobalSettings(Value::object({{"fontSize", 20}}));
    EXPECT_EQ(store->state().globalSettings["fontSize"].toNumber(), 20);
    addRecentProject(*storage, QStringLiteral("/p/a.reelquill"), QStringLiteral("A"));

    // What the next run reads: the later writes, and nothing of the refused one.
    const auto nextRun = rq::platform::createSettingsKeyValueStore(folder + QStringLiteral("/settings.ini"));
    // fontSize 20 shows the later change was stored; theme "light" shows the refused "dark" was
    // not kept and written afterwards.
    EXPECT_EQ(writeJson(loadGlobalSettings(*nextRun)),
              R"({"autoSave":5,"fontSize":20,"theme":"light","spellcheck":true,"currency":"₹"})");
    EXPECT_EQ(loadRecentProjects(*nextRun).size(), 1u);
}

// Two runs of the program keep one stored list between them: each reads what the other wrote. The
// second storage reaches the file through a linked folder, so that it keeps its own view of the file
// as another process would.
TEST(SettingsStorage, TwoRunsKeepEachOthersRecentProjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("alias"))));
    const auto first = rq::platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("config/settings.ini")));
    const auto second = rq::platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("alias/settings.ini")));
    EXPECT_EQ(loadRecentProjects(*first).size(), 0u);
    EXPECT_EQ(loadRecentProjects(*second).size(), 0u);

    // Each add reads the stored list before writing, so the second store keeps the first one's
    // entry and both then list the second path first.
    addRecentProject(*first, QStringLiteral("/p/first.reelquill"), QStringLiteral("First"));
    addRecentProject(*second, QStringLiteral("/p/second.reelquill"), QStringLiteral("Second"));
    for (auto *storage : {first.get(), second.get()}) {
        const Value list = loadRecentProjects(*storage);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.at(0)["path"].toStdString(), "/p/second.reelquill");
        EXPECT_EQ(list.at(1)["path"].toStdString(), "/p/first.reelquill");
    }
}

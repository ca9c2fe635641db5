/*
 * Drives the project lifecycle end to end: new, open, save, autosave, keyboard shortcuts, launch
 * arguments and open requests. Each test gets a real app store over settings in a temporary INI
 * file, installed as the global key-value store, and a fake host that answers file dialogs from
 * queues, records alerts and requests, and can fail writes to chosen paths. Saves and opens finish
 * asynchronously, so tests wait on saveFinished or openFinished before checking the store, the
 * host and the file, which is read back through the program's own decoder.
 */
#include "tests/project/TaskOutcome.h"
#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/ProjectRecord.h"
#include "ui/project/RecentProjects.h"
#include "ui/store/AppStore.h"

#include <QCoro/QCoroTask>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using rq::core::Value;
using rq::project::ProjectLifecycle;
using rq::testing::FakeHost;

namespace {

// A real store over settings kept in a temporary INI file, a fake host for dialogs and files.
class LifecycleTest : public ::testing::Test
{
protected:
    // The storage is installed globally before the app store is made, since recentList reads
    // through keyValueStore() and the store takes that same storage.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        store = rq::project::createAppStore(rq::platform::keyValueStore());
        lifecycle = std::make_unique<ProjectLifecycle>(*store);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The spy exists before the call and an emission already seen counts, so this works whether
    // the save finishes at once or later; five seconds bound the wait.
    void save(bool silent = false)
    {
        QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
        lifecycle->saveProject(silent);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    }

    void open(const QString &file = {})
    {
        QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::openFinished);
        lifecycle->openProject(file);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    }

    // catching turns a throw into outcome.error, so an undecodable file fails the test and returns
    // an empty value instead of leaving waitFor stuck.
    Value decodeFile(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const rq::testing::Outcome outcome = QCoro::waitFor(
            rq::testing::catching(rq::project::decodeProjectFile(file, bytes, rq::project::hostFileReaders())));
        EXPECT_FALSE(outcome.error) << "the file does not decode";
        return outcome.value;
    }

    // Writes a blank record whose only change is the title, encoded as the program saves.
    void writeProjectFile(const QString &file, const QString &title)
    {
        const Value record = rq::project::blankProjectData().with(
            "metadata", rq::project::defaultMetadata().with("title", Value(title)));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rq::project::encodeProjectFile(record));
    }

    Value recentList() const { return rq::project::loadRecentProjects(rq::platform::keyValueStore()); }

    // A metadata change, which marks the project dirty.
    void edit(const QString &title) { store->updateMetadata(Value::object({{"title", Value(title)}})); }

    QTemporaryDir dir;
    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<ProjectLifecycle> lifecycle;
};

// startNewProject resets the view, path, dirty mark and record. The first save asks for a path,
// keeps it, alerts, adds the project to the recent list and writes version 2; the second reuses
// the path, so the dialog count stays at one.
TEST_F(LifecycleTest, NewProjectSaveAsksForAPathOnceThenWritesThere)
{
    store->setCurrentView(QStringLiteral("characters"));
    lifecycle->startNewProject();
    EXPECT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    EXPECT_FALSE(store->state().projectPath.has_value());
    EXPECT_FALSE(store->state().isDirty);
    EXPECT_EQ(store->state().projectData, rq::project::blankProjectData());

    const QString file = path("film.reelquill");
    host.saveDialogAnswers.enqueue(file);
    edit(QStringLiteral("Night Train"));
    ASSERT_TRUE(store->state().isDirty);
    save();

    EXPECT_EQ(host.saveDialogCount, 1);
    EXPECT_EQ(store->state().projectPath, file);
    EXPECT_FALSE(store->state().isDirty);
    EXPECT_EQ(host.alerts, QStringList{QStringLiteral("Project saved successfully!")});
    const Value written = decodeFile(file);
    EXPECT_EQ(written["version"].toNumber(), 2);
    EXPECT_EQ(written["metadata"]["title"].toQString(), QStringLiteral("Night Train"));
    ASSERT_GE(recentList().size(), 1u);
    EXPECT_EQ(recentList().at(0)["path"].toQString(), file);
    EXPECT_EQ(recentList().at(0)["title"].toQString(), QStringLiteral("Night Train"));

    edit(QStringLiteral("Day Train"));
    save();
    EXPECT_EQ(host.saveDialogCount, 1);
    EXPECT_EQ(decodeFile(file)["metadata"]["title"].toQString(), QStringLiteral("Day Train"));
}

// A cancelled save dialog and an open dialog answered with nothing leave the snapshot, the alerts
// and the recent list untouched.
TEST_F(LifecycleTest, CancelledDialogsChangeNothingAndShowNothing)
{
    lifecycle->startNewProject();
    edit(QStringLiteral("Draft"));
    const auto before = store->snapshot();
    host.saveDialogAnswers.enqueue(std::nullopt);
    save();
    host.openDialogAnswers.enqueue({});
    open();
    EXPECT_EQ(store->snapshot(), before);
    EXPECT_TRUE(host.alerts.isEmpty());
    EXPECT_EQ(recentList().size(), 0u);
}

// After a refused write the chosen path is kept, so the retry does not ask again; the project
// stays dirty and is not listed as recent until a write succeeds.
TEST_F(LifecycleTest, FailedWriteKeepsTheChosenPathAndTheMark)
{
    lifecycle->startNewProject();
    edit(QStringLiteral("Draft"));
    const QString file = path("locked.reelquill");
    host.failingWrites.insert(file, QStringLiteral("permission denied"));
    host.saveDialogAnswers.enqueue(file);
    save();

    EXPECT_EQ(store->state().projectPath, file);
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_EQ(host.alerts, QStringList{QStringLiteral("Failed to save file: permission denied")});
    EXPECT_EQ(recentList().size(), 0u);

    host.failingWrites.clear();
    save();
    EXPECT_EQ(host.saveDialogCount, 1);
    EXPECT_FALSE(store->state().isDirty);
    EXPECT_TRUE(QFile::exists(file));
}

// The save writes the record as it stood when saveProject was called; an edit made before it
// finishes keeps the project dirty.
TEST_F(LifecycleTest, AnEditDuringASaveKeepsTheMarkAndTheFileHoldsTheRecordTaken)
{
    const QString file = path("busy.reelquill");
    store->setProjectPath(file);
    edit(QStringLiteral("Taken"));
    QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
    lifecycle->saveProject(false);
    edit(QStringLiteral("Typed meanwhile"));
    ASSERT_TRUE(finished.wait(5000));

    EXPECT_TRUE(store->state().isDirty);
    EXPECT_EQ(decodeFile(file)["metadata"]["title"].toQString(), QStringLiteral("Taken"));
}

// A four-million-character title makes the first save slow to encode, so the second could finish
// first; the file ending with "Second" after two recorded writes shows the writes land in call
// order.
TEST_F(LifecycleTest, OverlappingSavesOfOneFileWriteInTheOrderTheyStarted)
{
    const QString file = path("twice.reelquill");
    store->setProjectPath(file);
    // A large record makes the first save's encoding the slow one.
    edit(QString(4'000'000, QLatin1Char('a')));
    QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
    lifecycle->saveProject(true);
    edit(QStringLiteral("Second"));
    lifecycle->saveProject(true);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return finished.count() == 2; }));

    EXPECT_EQ(decodeFile(file)["metadata"]["title"].toQString(), QStringLiteral("Second"));
    EXPECT_FALSE(store->state().isDirty);
    QStringList writes;
    for (const auto &request : host.requests)
        if (request.command == rq::platform::Command::writeFileBytes)
            writes << request.arguments["path"].toQString();
    EXPECT_EQ(writes.size(), 2);
}

// Ctrl or Meta with S saves even while a text field has focus, also with Shift or Alt added, and
// the S is not typed. Plain s and S are typed and do not save; processEvents lets any stray save
// post its alert before the count is checked.
TEST_F(LifecycleTest, SaveShortcutSavesFromATextFieldAndPlainSTypes)
{
    lifecycle->start();
    const QString file = path("keys.reelquill");
    store->setProjectPath(file);

    QLineEdit field;
    field.show();
    field.setFocus();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    const Case cases[] = {{Qt::ControlModifier, "Ctrl+S"},
                          {Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S"},
                          {Qt::MetaModifier, "Meta+S"},
                          {Qt::MetaModifier | Qt::AltModifier, "Meta+Alt+S"}};
    int expectedWrites = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
        QTest::keyClick(&field, Qt::Key_S, c.modifiers);
        ASSERT_TRUE(finished.wait(5000));
        ++expectedWrites;
        EXPECT_EQ(host.alerts.size(), expectedWrites);
        EXPECT_EQ(host.alerts.last(), QStringLiteral("Project saved successfully!"));
        EXPECT_TRUE(field.text().isEmpty());
    }
    QTest::keyClicks(&field, QStringLiteral("sS"));
    EXPECT_EQ(field.text(), QStringLiteral("sS"));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.alerts.size(), expectedWrites);
}

// Right after start, with no path, Ctrl+S asks for one and writes the default record; cameraNotes
// shows it is the default record, not the blank one.
TEST_F(LifecycleTest, ShortcutRightAfterStartWritesTheDefaultProject)
{
    lifecycle->start();
    const QString file = path("first.reelquill");
    host.saveDialogAnswers.enqueue(file);
    QWidget home;
    home.show();
    QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
    QTest::keyClick(&home, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(host.saveDialogCount, 1);
    const Value written = decodeFile(file);
    EXPECT_EQ(written.without("version"), rq::project::defaultProjectData());
    EXPECT_TRUE(written.contains("cameraNotes"));
}

// The autosave setting is in minutes: 1 gives a 60,000 ms timer. A timer exists only while the
// project has a path and unsaved changes, and each change replaces it with a new one, restarting
// the full period.
TEST_F(LifecycleTest, AutosaveFiresOnceAfterAnUnchangedPeriodAndRestartsWithEveryChange)
{
    store->setGlobalSettings(Value::object({{"autoSave", Value(1)}}));
    lifecycle->start();
    EXPECT_EQ(lifecycle->autoSaveTimer(), nullptr); // nothing to save yet

    edit(QStringLiteral("No path yet"));
    EXPECT_EQ(lifecycle->autoSaveTimer(), nullptr); // a project without a path is never autosaved

    const QString file = path("auto.reelquill");
    // Giving a path to a project that is already dirty starts the timer.
    store->setProjectPath(file);
    QTimer *first = lifecycle->autoSaveTimer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->interval(), 60'000);
    EXPECT_TRUE(first->isActive());

    edit(QStringLiteral("Edited at 30 s"));
    QTimer *second = lifecycle->autoSaveTimer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isActive());
    EXPECT_GT(second->remainingTime(), 59'000);

    QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
    // Fires the timer at once instead of waiting a minute.
    QMetaObject::invokeMethod(second, "timeout");
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(host.alerts.isEmpty()); // a successful autosave is silent
    EXPECT_FALSE(store->state().isDirty);
    EXPECT_EQ(decodeFile(file)["metadata"]["title"].toQString(), QStringLiteral("Edited at 30 s"));
    EXPECT_EQ(lifecycle->autoSaveTimer(), nullptr); // stopped until the next change

    // 0 turns autosave off, so a change starts no timer.
    store->setGlobalSettings(Value::object({{"autoSave", Value(0)}}));
    edit(QStringLiteral("Off"));
    EXPECT_EQ(lifecycle->autoSaveTimer(), nullptr);
}

// Five minutes give 300,000 ms. Each failed autosave shows its alert, leaves the project dirty and
// arms the timer again for the next period.
TEST_F(LifecycleTest, FailingAutosaveShowsItsFailureAndKeepsRunning)
{
    store->setGlobalSettings(Value::object({{"autoSave", Value(5)}}));
    lifecycle->start();
    const QString file = path("readonly.reelquill");
    host.failingWrites.insert(file, QStringLiteral("disk full"));
    store->setProjectPath(file);
    edit(QStringLiteral("Unsaved"));
    QTimer *timer = lifecycle->autoSaveTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 5 * 60'000);

    for (int period = 1; period <= 2; ++period) {
        QSignalSpy finished(lifecycle.get(), &ProjectLifecycle::saveFinished);
        QMetaObject::invokeMethod(lifecycle->autoSaveTimer(), "timeout");
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(host.alerts.size(), period);
        EXPECT_EQ(host.alerts.last(), QStringLiteral("Failed to save file: disk full"));
        EXPECT_TRUE(store->state().isDirty);
        ASSERT_NE(lifecycle->autoSaveTimer(), nullptr);
        EXPECT_TRUE(lifecycle->autoSaveTimer()->isActive());
    }
}

// Arguments that are not project files are skipped; the extension matches in any case, the first
// match wins and its path is kept exactly. The view stays home until the open finishes, then turns
// to dashboard with no alert.
TEST_F(LifecycleTest, LaunchArgumentsOpenTheFirstProjectPathInItsOwnCase)
{
    const QString first = path("First.REELQUILL");
    const QString second = path("second.reelquill");
    writeProjectFile(first, QStringLiteral("From the command line"));
    writeProjectFile(second, QStringLiteral("Not this one"));
    host.launchArgs = {QStringLiteral("/usr/bin/reelquill"), path("notes.txt"), first, second};

    QSignalSpy opened(lifecycle.get(), &ProjectLifecycle::openFinished);
    lifecycle->start();
    EXPECT_EQ(store->state().currentView, QStringLiteral("home"));
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(store->state().projectPath, first);
    EXPECT_EQ(store->state().projectData["metadata"]["title"].toQString(), QStringLiteral("From the command line"));
    EXPECT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    EXPECT_TRUE(host.alerts.isEmpty());
}

// A missing file and a file that is neither archive nor JSON each give one alert with a reason
// after the prefix and leave the store as it was; the missing file's recent entry is not removed.
TEST_F(LifecycleTest, OpenFailuresShowTheirMessageAndLeaveEverythingAsItWas)
{
    const QString gone = path("gone.reelquill");
    const QString garbage = path("garbage.reelquill");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is neither an archive nor JSON");
    }
    rq::project::addRecentProject(rq::platform::keyValueStore(), gone, QStringLiteral("Gone"));
    lifecycle->startNewProject();
    edit(QStringLiteral("Held"));
    const auto before = store->snapshot();

    for (const QString &file : {gone, garbage}) {
        SCOPED_TRACE(file.toStdString());
        host.alerts.clear();
        open(file);
        ASSERT_EQ(host.alerts.size(), 1);
        EXPECT_TRUE(host.alerts.first().startsWith(QStringLiteral("Failed to open file: ")));
        EXPECT_GT(host.alerts.first().size(), QStringLiteral("Failed to open file: ").size());
        EXPECT_EQ(store->snapshot(), before);
    }
    ASSERT_EQ(recentList().size(), 1u);
    EXPECT_EQ(recentList().at(0)["path"].toQString(), gone);
}

// requestOpenProject ignores an empty path, so only one open finishes. Opening the file already
// held reads it again and drops the unsaved change.
TEST_F(LifecycleTest, OpenRequestEventOpensAndReopeningDropsUnsavedChanges)
{
    const QString file = path("event.reelquill");
    writeProjectFile(file, QStringLiteral("On disk"));
    lifecycle->start();
    store->setCurrentView(QStringLiteral("script"));

    QSignalSpy opened(lifecycle.get(), &ProjectLifecycle::openFinished);
    ProjectLifecycle::requestOpenProject(QString());
    ProjectLifecycle::requestOpenProject(file);
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    EXPECT_EQ(store->state().projectPath, file);
    EXPECT_FALSE(store->state().isDirty);

    edit(QStringLiteral("Unsaved change"));
    open(file);
    EXPECT_EQ(store->state().projectData["metadata"]["title"].toQString(), QStringLiteral("On disk"));
    EXPECT_FALSE(store->state().isDirty);
}

// A file with metadata and content but no version is read as a script alone: only scriptContent
// changes, the held title stays, and the recent list takes its title from the file's metadata.
TEST_F(LifecycleTest, LegacyFileReplacesOnlyTheScriptOfTheHeldProject)
{
    const QString file = path("old.reelquill");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"metadata":{"title":"Old Title"},"content":{"type":"doc","content":[]}})");
    }
    lifecycle->startNewProject();
    edit(QStringLiteral("Held Title"));
    open(file);
    EXPECT_EQ(store->state().projectPath, file);
    EXPECT_FALSE(store->state().isDirty);
    EXPECT_EQ(store->state().projectData["metadata"]["title"].toQString(), QStringLiteral("Held Title"));
    EXPECT_EQ(store->state().projectData["scriptContent"]["type"].toQString(), QStringLiteral("doc"));
    EXPECT_EQ(recentList().at(0)["title"].toQString(), QStringLiteral("Old Title"));
}

// Twelve saves leave p11 down to p2; opening p5 then moves it to the front, so p6 is followed by
// p4, p3 and p2.
TEST_F(LifecycleTest, RecentListOrdersDedupesAndKeepsTen)
{
    for (int i = 0; i < 12; ++i) {
        lifecycle->startNewProject();
        edit(QStringLiteral("Project %1").arg(i));
        host.saveDialogAnswers.enqueue(path(QStringLiteral("p%1.reelquill").arg(i)));
        save();
    }
    open(path(QStringLiteral("p5.reelquill")));

    const Value list = recentList();
    ASSERT_EQ(list.size(), 10u);
    QStringList paths;
    for (const Value &entry : list.items())
        paths << QFileInfo(entry["path"].toQString()).fileName();
    EXPECT_EQ(paths, (QStringList{"p5.reelquill", "p11.reelquill", "p10.reelquill", "p9.reelquill", "p8.reelquill",
                                  "p7.reelquill", "p6.reelquill", "p4.reelquill", "p3.reelquill", "p2.reelquill"}));
}

} // namespace

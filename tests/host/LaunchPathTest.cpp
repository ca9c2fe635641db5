// A project named on the command line, opened and saved through the real bridge: the launch
// arguments from the host's own command, the reads and writes through the file-system extension
// and its path test.
#include "tests/host/BridgeFixture.h"

#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace rq;
using rq::core::Value;

namespace {

// Encodes a blank project whose metadata title is replaced by the given one.
QByteArray projectTitled(const QString &title)
{
    return project::encodeProjectFile(
        project::blankProjectData().with("metadata", project::defaultMetadata().with("title", Value(title))));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable file yields "<missing>", so a failed comparison prints a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::string titleIn(const QString &path)
{
    const std::optional<Value> record = project::readProjectArchive(contents(path));
    // "<not a project>" stands for bytes that readProjectArchive cannot decode.
    return record ? (*record)["metadata"]["title"].toStdString() : "<not a project>";
}

class LaunchPath : public rq::testing::BridgeFixture
{
protected:
    // Clears the launch arguments so later tests do not inherit them.
    ~LaunchPath() override { host::setLaunchArguments(QStringList{}); }
};

} // namespace

// "lk/../p.reelquill" with lk a link to d1/real names d1/p.reelquill, as the file system resolves it;
// the same text cleaned as text would name the p.reelquill beside lk.
TEST_F(LaunchPath, DotDotAfterALinkOpensAndSavesTheFileTheSystemResolves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("d1/real")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("d1/real")), dir.filePath(QStringLiteral("lk"))));
    const QString named = dir.filePath(QStringLiteral("d1/p.reelquill"));
    const QString lexical = dir.filePath(QStringLiteral("p.reelquill"));
    // The two files get different titles, so the test can tell which one was opened and which one
    // was saved.
    for (const auto &[path, title] : {std::pair{named, QStringLiteral("Named")}, std::pair{lexical, QStringLiteral("Beside the link")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(projectTitled(title));
    }
    // A snapshot of the decoy, used to prove later that the save left it byte for byte unchanged.
    const QByteArray besideBefore = contents(lexical);

    platform::installKeyValueStore(platform::createSettingsKeyValueStore(dir.filePath(QStringLiteral("settings.ini"))));
    const std::unique_ptr<store::AppStore> store = project::createAppStore(platform::keyValueStore());
    project::ProjectLifecycle lifecycle(*store);
    // The arguments pass through withAbsoluteProjectPaths against the folder, as the host does at
    // start-up.
    host::setLaunchArguments(host::withAbsoluteProjectPaths(
        {QStringLiteral("/usr/bin/reelquill"), QStringLiteral("lk/../p.reelquill")}, folder));

    QSignalSpy opened(&lifecycle, &project::ProjectLifecycle::openFinished);
    lifecycle.openLaunchArgumentProject();
    // Checking the count first also covers a signal emitted before wait starts.
    ASSERT_TRUE(opened.count() > 0 || opened.wait(10000));
    const QString asTyped = dir.filePath(QStringLiteral("lk/../p.reelquill"));
    // The stored path is the joined text with lk/.. kept, not a resolved one.
    EXPECT_EQ(store->state().projectPath.value_or(QString()).toStdString(), asTyped.toStdString());
    EXPECT_EQ(store->state().projectData["metadata"]["title"].toStdString(), "Named");

    store->updateMetadata(Value::object({{"title", Value(QStringLiteral("Saved through the link"))}}));
    QSignalSpy saved(&lifecycle, &project::ProjectLifecycle::saveFinished);
    lifecycle.saveProject(true);
    ASSERT_TRUE(saved.count() > 0 || saved.wait(10000));
    EXPECT_FALSE(store->state().isDirty);
    // The save went through the link to d1/p.reelquill.
    EXPECT_EQ(titleIn(named), "Saved through the link");
    EXPECT_EQ(contents(lexical), besideBefore);
    platform::installKeyValueStore(nullptr);
}

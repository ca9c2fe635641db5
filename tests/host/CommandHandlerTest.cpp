/*
 * Checks the host's own commands as the bridge fixture delivers them: the launch-argument command,
 * its near-miss names, its origin rules and the application commands with the plugin:app prefix. A
 * fixture installs a fixed argument list before each test and clears it afterwards, so every
 * answer can be compared with that list. Each request goes through the fixture's call, and the
 * test checks either the answer's JSON or its error text. The plain tests in between exercise
 * withAbsoluteProjectPaths on its own, with no bridge involved.
 */
#include "tests/host/BridgeFixture.h"

#include "ui/core/Json.h"
#include "ui/platform/HostOperations.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

using namespace rq;
using rq::testing::BridgeFixture;

namespace {

// The constructor installs the launch arguments before the test body runs, and the destructor
// resets them to an empty list so later tests start without them.
class CommandHandler : public BridgeFixture
{
protected:
    CommandHandler() { host::setLaunchArguments(arguments); }
    ~CommandHandler() override { host::setLaunchArguments(QStringList()); }

    // The entries hold spaces, a non-ASCII letter, double quotes and a backslash, so the tests can
    // see that each character survives unchanged and is escaped in JSON.
    const QStringList arguments = {QStringLiteral("/opt/ReelQuill/reelquill"),
                                   QStringLiteral("/home/ann/My Films/Über \"cut\" \\ 1.reelquill"),
                                   QStringLiteral("--flag")};
};

// Builds the expected answer: a JSON array of the strings in list order.
core::Value argumentsValue(const QStringList &list)
{
    core::Array items;
    for (const QString &s : list)
        items.emplace_back(s);
    return core::Value(std::move(items));
}

} // namespace

TEST_F(CommandHandler, LaunchArgumentsComeWholeWithAndWithoutRequestArguments)
{
    // An empty object, an object with an unrelated key and null must all give the same list, so
    // the command ignores its request arguments.
    for (const core::Value &args : {core::Value::emptyObject(), core::Value::object({{"ignored", 1}}), core::Value(nullptr)}) {
        const platform::BridgeAnswer answer = call(request(QStringLiteral("get_launch_args"), args));
        ASSERT_FALSE(answer.isError()) << answer.error.toStdString();
        EXPECT_EQ(answer.json, argumentsValue(arguments));
    }
    // The JSON text keeps every character, escaping quotes and backslashes.
    const QString text = QString::fromStdString(core::writeJson(call(request(QStringLiteral("get_launch_args"))).json));
    EXPECT_TRUE(text.contains(QStringLiteral("\\\"cut\\\" \\\\ 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Über")));
}

TEST_F(CommandHandler, TheInterfaceGetsTheListThroughRunHostCommand)
{
    // waitFor blocks until the coroutine completes and yields the command's value.
    const core::Value answer = QCoro::waitFor(platform::runHostCommand(platform::Command::launchArgs));
    EXPECT_EQ(answer, argumentsValue(arguments));
}

TEST_F(CommandHandler, NearMissNamesAreNotFound)
{
    // Names are matched exactly: case, a trailing space, a missing letter, hyphens and the empty
    // name all fail. The empty name gives "Command  not found" with two spaces.
    for (const char *name : {"Get_launch_args", "get_launch_args ", "get_launch_arg", "", "get-launch-args"}) {
        SCOPED_TRACE(name);
        const platform::BridgeAnswer answer = call(request(QString::fromLatin1(name)));
        ASSERT_TRUE(answer.isError());
        EXPECT_EQ(answer.error, QStringLiteral("Command ") + QLatin1String(name) + QStringLiteral(" not found"));
    }
    // Called directly, handle_command returns false for an unknown name and must never invoke the
    // responder.
    platform::BridgeRequest direct = request(QStringLiteral("GET_LAUNCH_ARGS"));
    EXPECT_FALSE(host::handle_command(direct, host::Responder(bridge.get(), [](platform::BridgeAnswer) {
        ADD_FAILURE() << "an unknown command was answered";
    })));
    // Flushes queued events so that a responder call posted late would still register as a
    // failure.
    QCoreApplication::processEvents();
}

TEST_F(CommandHandler, OwnCommandsAnswerAnyWindowButOnlyLocalContent)
{
    // A request from another window and webview label is still answered.
    platform::BridgeRequest second = request(QStringLiteral("get_launch_args"));
    second.windowLabel = second.webviewLabel = QStringLiteral("second");
    EXPECT_FALSE(call(second).isError());

    platform::BridgeRequest remote = request(QStringLiteral("get_launch_args"));
    // Only the origin changes, and that alone turns the answer into the ACL refusal.
    remote.origin = platform::RequestOrigin::Remote;
    const platform::BridgeAnswer refused = call(remote);
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.error, QStringLiteral("Command get_launch_args not allowed by ACL"));
}

TEST(LaunchArguments, RelativeProjectPathsBecomeAbsoluteAgainstTheWorkingFolder)
{
    const QDir working(QStringLiteral("/home/ann/Films"));
    struct Case
    {
        const char *given;
        const char *handedOn;
    };
    // A relative name ending in .reelquill, in any letter case, is joined to the working folder
    // with no cleaning: ./, .. and // stay as written. Absolute paths, other extensions, flags and
    // the empty string pass through unchanged.
    const Case cases[] = {
        {"My Film.reelquill", "/home/ann/Films/My Film.reelquill"},
        {"./drafts/LOUD.ReelQuill", "/home/ann/Films/./drafts/LOUD.ReelQuill"},
        {"../Other.reelquill", "/home/ann/Films/../Other.reelquill"},
        {"a//b/../c.reelquill", "/home/ann/Films/a//b/../c.reelquill"},
        {"/srv/shared/Film.reelquill", "/srv/shared/Film.reelquill"},
        {"notes.txt", "notes.txt"},
        {"--flag", "--flag"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        const QStringList handedOn = host::withAbsoluteProjectPaths(
            {QStringLiteral("reelquill"), QString::fromUtf8(c.given)}, working);
        EXPECT_EQ(handedOn, (QStringList{QStringLiteral("reelquill"), QString::fromUtf8(c.handedOn)}));
    }
    // The program's own entry stays as the command line names it.
    EXPECT_EQ(host::withAbsoluteProjectPaths({QStringLiteral("./odd.reelquill")}, working),
              QStringList{QStringLiteral("./odd.reelquill")});
}

TEST(LaunchArguments, DotDotAfterALinkKeepsItsMeaning)
{
    // lk is a link to d1/real, so lk/.. is d1, not the working folder itself, which holds a decoy
    // of the same name.
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    const QDir folder(working.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("d1/real")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("d1/real")), folder.filePath(QStringLiteral("lk"))));
    // An ASSERT inside this lambda returns only from the lambda, so a failed open skips the write
    // but lets the test go on.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("d1/p.reelquill"), "behind the link");
    write(QStringLiteral("p.reelquill"), "decoy");

    // The handed-on path has to reach the file behind the link when opened, so it cannot be a
    // lexically cleaned version of the text.
    const QStringList handedOn = host::withAbsoluteProjectPaths(
        {QStringLiteral("reelquill"), QStringLiteral("lk/../p.reelquill")}, folder);
    ASSERT_EQ(handedOn.size(), 2);
    EXPECT_TRUE(QDir::isAbsolutePath(handedOn[1])) << handedOn[1].toStdString();
    QFile opened(handedOn[1]);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << handedOn[1].toStdString();
    EXPECT_EQ(opened.readAll(), QByteArray("behind the link"));
}

TEST_F(CommandHandler, ApplicationCommandsReportNameVersionAndIdentifier)
{
    const struct
    {
        const char *command;
        const char *answer;
    } cases[] = {
        {"plugin:app|name", "ReelQuill"},
        {"plugin:app|version", "1.0.2"},
        {"plugin:app|identifier", "com.reelquill.app"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const platform::BridgeAnswer answer = call(request(QString::fromLatin1(c.command)));
        ASSERT_FALSE(answer.isError()) << answer.error.toStdString();
        // Each answer is compared as a JSON string value, not as raw text.
        EXPECT_EQ(answer.json, core::Value(c.answer));
    }
    // Like every extension operation, they pass the capability check first.
    platform::BridgeRequest remote = request(QStringLiteral("plugin:app|name"));
    remote.origin = platform::RequestOrigin::Remote;
    EXPECT_EQ(call(remote).error, QStringLiteral("Command plugin:app|name not allowed by ACL"));
}

/*
 * Implements FakeHost as a bridge transport. The constructor installs it, and the destructor
 * removes it only if it is still the installed one. post records each request, works out the
 * answer at once, and hands it to the callback from a zero-delay timer, so the answer arrives on a
 * later event-loop turn, never inside post. answer picks its reply by command name: file commands
 * use the real file system, dialog and confirm commands take from the queues the test fills,
 * message dialogs are recorded, and unknown commands answer an error.
 */
#include "tests/support/FakeHost.h"

#include "ui/platform/HostOperations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

namespace rq::testing {

using platform::BridgeAnswer;
using platform::BridgeRequest;
namespace Command = platform::Command;

FakeHost::FakeHost()
{
    platform::installBridgeTransport(this);
}

FakeHost::~FakeHost()
{
    // The check leaves alone a transport that was installed after this one.
    if (platform::bridgeTransport() == this)
        platform::installBridgeTransport(nullptr);
}

void FakeHost::post(BridgeRequest request, platform::AnswerCallback settle)
{
    requests.push_back(request);
    // The answer is computed at post time, so a read sees the file as it is now, not as it is when
    // the callback runs.
    BridgeAnswer result = answer(request);
    // A zero-delay single shot runs on a later pass of the event loop, so tests must run the loop
    // (for example with waitUntil) before any answer arrives.
    QTimer::singleShot(0, [settle = std::move(settle), result = std::move(result)]() mutable { settle(std::move(result)); });
}

BridgeAnswer FakeHost::answer(const BridgeRequest &request)
{
    const QString path = request.arguments["path"].toQString();
    if (request.command == Command::readFileBytes || request.command == Command::readFileText) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return BridgeAnswer::fromError(QStringLiteral("failed to open file at path: ") + path);
        const QByteArray bytes = file.readAll();
        if (request.command == Command::readFileBytes)
            return BridgeAnswer::fromBytes(bytes);
        return BridgeAnswer::fromJson(core::Value(QString::fromUtf8(bytes)));
    }
    if (request.command == Command::writeFileBytes || request.command == Command::writeFileText) {
        // A configured failure is answered before anything is opened, so the file on disk is left
        // as it was.
        if (failingWrites.contains(path))
            return BridgeAnswer::fromError(failingWrites.value(path));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write never leaves the target half written.
        QSaveFile file(path);
        const QByteArray bytes = request.command == Command::writeFileBytes
                                     ? request.body
                                     : request.arguments["contents"].toQString().toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return BridgeAnswer::fromError(QStringLiteral("failed to write file at path: ") + path);
        return BridgeAnswer::fromJson(core::Value(nullptr));
    }
    if (request.command == Command::showOpenDialog) {
        ++openDialogCount;
        // When the queue is empty, the dialog answers as a cancel, which is null.
        const QStringList picked = openDialogAnswers.isEmpty() ? QStringList() : openDialogAnswers.dequeue();
        if (picked.isEmpty())
            return BridgeAnswer::fromJson(core::Value(nullptr));
        // Without "multiple" only the first pick comes back; for example, picked {"a", "b"}
        // answers "a", while with "multiple" it answers ["a", "b"].
        if (!request.arguments["multiple"].toBool())
            return BridgeAnswer::fromJson(core::Value(picked.first()));
        core::Array list;
        for (const QString &p : picked)
            list.emplace_back(p);
        return BridgeAnswer::fromJson(core::Value(std::move(list)));
    }
    if (request.command == Command::showSaveDialog) {
        ++saveDialogCount;
        const std::optional<QString> chosen = saveDialogAnswers.isEmpty() ? std::nullopt : saveDialogAnswers.dequeue();
        return BridgeAnswer::fromJson(chosen ? core::Value(*chosen) : core::Value(nullptr));
    }
    if (request.command == Command::showMessageDialog) {
        alerts << request.arguments["message"].toQString();
        return BridgeAnswer::fromJson(core::Value(nullptr));
    }
    if (request.command == Command::askConfirm) {
        confirmQuestions << request.arguments["message"].toQString();
        // With no queued answer, the question is answered false.
        return BridgeAnswer::fromJson(core::Value(confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue()));
    }
    if (request.command == Command::launchArgs) {
        core::Array list;
        for (const QString &arg : launchArgs)
            list.emplace_back(arg);
        return BridgeAnswer::fromJson(core::Value(std::move(list)));
    }
    // Every command starting with plugin:window| succeeds with null.
    if (request.command.startsWith(QStringLiteral("plugin:window|")))
        return BridgeAnswer::fromJson(core::Value(nullptr));
    return BridgeAnswer::fromError(QStringLiteral("Command ") + request.command + QStringLiteral(" not found"));
}

bool FakeHost::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition that holds just as time runs out still
    // returns true. Each pass processes events for at most 10 ms.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace rq::testing

#pragma once

#include "ui/platform/Bridge.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

namespace rq::testing {

// A stand-in host for interface tests: real file reads and writes, dialogs and questions answered
// from queues the test fills, alerts recorded. Answers arrive on the next turn of the event loop.
class FakeHost : public platform::BridgeTransport
{
public:
    FakeHost();  // installs itself
    ~FakeHost() override; // uninstalls itself

    void post(platform::BridgeRequest request, platform::AnswerCallback settle) override;

    // Answers for the next dialogs: a path list (empty for a cancel) or a path (nullopt for a cancel).
    QQueue<QStringList> openDialogAnswers;
    QQueue<std::optional<QString>> saveDialogAnswers;
    QQueue<bool> confirmAnswers;
    // Paths whose writes fail with the given text.
    QHash<QString, QString> failingWrites;
    QStringList launchArgs;

    QStringList alerts;
    QStringList confirmQuestions;
    QList<platform::BridgeRequest> requests;
    int openDialogCount = 0;
    int saveDialogCount = 0;

    // Runs the event loop until `done` holds or the timeout passes; true when it held.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

private:
    platform::BridgeAnswer answer(const platform::BridgeRequest &request);
};

} // namespace rq::testing

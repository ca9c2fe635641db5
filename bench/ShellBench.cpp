// The shell and the project life cycle with a large project: how long the window is kept busy by a
// save, how long a view switch takes, and how opening compares with decoding the file alone.

#include "ui/core/Value.h"
#include "ui/platform/Bridge.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/App.h"
#include "ui/store/AppStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>

using rq::core::Value;

namespace {

// A host that does its file work on a worker pool and answers on the GUI thread, as the real one.
class BenchHost : public rq::platform::BridgeTransport
{
public:
    BenchHost() { rq::platform::installBridgeTransport(this); }
    ~BenchHost() override { rq::platform::installBridgeTransport(nullptr); }

    void post(rq::platform::BridgeRequest request, rq::platform::AnswerCallback settle) override
    {
        using rq::platform::BridgeAnswer;
        namespace Command = rq::platform::Command;
        auto *context = QCoreApplication::instance();
        const QString path = request.arguments["path"].toQString();
        if (request.command == Command::writeFileBytes) {
            QThreadPool::globalInstance()->start([path, bytes = request.body, settle, context] {
                QSaveFile file(path);
                const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
                QMetaObject::invokeMethod(context, [settle, ok] {
                    settle(ok ? BridgeAnswer::fromJson(Value(nullptr)) : BridgeAnswer::fromError(QStringLiteral("write failed")));
                });
            });
            return;
        }
        if (request.command == Command::readFileBytes) {
            QThreadPool::globalInstance()->start([path, settle, context] {
                QFile file(path);
                const bool ok = file.open(QIODevice::ReadOnly);
                QByteArray bytes = ok ? file.readAll() : QByteArray();
                QMetaObject::invokeMethod(context, [settle, ok, bytes = std::move(bytes)] {
                    settle(ok ? BridgeAnswer::fromBytes(bytes) : BridgeAnswer::fromError(QStringLiteral("read failed")));
                });
            });
            return;
        }
        QTimer::singleShot(0, context, [settle] { settle(BridgeAnswer::fromJson(Value(nullptr))); });
    }
};

QString randomBase64(qsizetype length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray text(length, Qt::Uninitialized);
    auto *random = QRandomGenerator::global();
    for (qsizetype i = 0; i < length; ++i)
        text[i] = alphabet[random->bounded(64)];
    return QString::fromLatin1(text);
}

// 200 characters and 100 MB of attached documents.
const Value &largeProject()
{
    static const Value project = [] {
        Value record = rq::project::blankProjectData();
        rq::core::Array characters;
        for (int i = 0; i < 200; ++i)
            characters.push_back(rq::project::newCharacter(QString::number(1'700'000'000'000LL + i))
                                     .with("name", Value(QStringLiteral("Character %1").arg(i))));
        rq::core::Array documents;
        for (int i = 0; i < 100; ++i) {
            const QString dataUrl = QStringLiteral("data:application/pdf;base64,") + randomBase64(1'000'000);
            documents.push_back(rq::project::newProjectDocument(QString::number(1'800'000'000'000LL + i),
                                                                QStringLiteral("doc%1.pdf").arg(i),
                                                                QStringLiteral("application/pdf"), 750'000, dataUrl));
        }
        return record.with("characters", Value(std::move(characters))).with("documents", Value(std::move(documents)));
    }();
    return project;
}

struct Fixture
{
    Fixture()
    {
        rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        store = rq::project::createAppStore(rq::platform::keyValueStore());
    }
    QTemporaryDir dir;
    BenchHost host;
    std::unique_ptr<rq::store::AppStore> store;
};

// Runs the event loop until `done` holds, measuring the longest stretch in which it did not turn.
double runMeasuringStall(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

void BM_SaveLargeProject_LongestGuiStall(benchmark::State &state)
{
    Fixture f;
    const QString file = f.dir.filePath("large.reelquill");
    f.store->setProjectData(largeProject());
    f.store->setProjectPath(file);
    rq::project::ProjectLifecycle lifecycle(*f.store);
    double worst = 0;
    for (auto _ : state) {
        int finished = 0;
        auto connection = QObject::connect(&lifecycle, &rq::project::ProjectLifecycle::saveFinished, [&] { ++finished; });
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, &lifecycle, [&] { lifecycle.saveProject(true); });
        const double stall = runMeasuringStall([&] { return finished > 0; });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QObject::disconnect(connection);
        worst = std::max(worst, stall);
    }
    state.counters["longest_gui_stall_ms"] = worst;
}
BENCHMARK(BM_SaveLargeProject_LongestGuiStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchViewsWithLargeProject(benchmark::State &state)
{
    Fixture f;
    f.store->setProjectData(largeProject());
    rq::shell::App app(*f.store);
    app.resize(1200, 800);
    app.show();
    f.store->setCurrentView(QStringLiteral("dashboard"));
    QCoreApplication::processEvents();
    bool toCharacters = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        f.store->setCurrentView(toCharacters ? QStringLiteral("characters") : QStringLiteral("dashboard"));
        // Lay out and paint the new view once, as the next frame would.
        app.grab();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        toCharacters = !toCharacters;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_SwitchViewsWithLargeProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

QString writeLargeProjectFile(const QTemporaryDir &dir)
{
    const QString file = dir.filePath("open.reelquill");
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(rq::project::encodeProjectFile(largeProject()));
    return file;
}

void BM_DecodeLargeProjectFile(benchmark::State &state)
{
    Fixture f;
    const QString file = writeLargeProjectFile(f.dir);
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            Value decoded = co_await rq::project::decodeProjectFile(file, bytes, rq::platform::readFileText);
            benchmark::DoNotOptimize(decoded);
            done = true;
        };
        auto task = run();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
BENCHMARK(BM_DecodeLargeProjectFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Pressing a recent row until the workspace shows the opened project (read, decode, install, draw).
void BM_OpenLargeProjectFromRecentList(benchmark::State &state)
{
    Fixture f;
    const QString file = writeLargeProjectFile(f.dir);
    rq::shell::App app(*f.store);
    app.resize(1200, 800);
    app.start();
    app.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        f.store->setCurrentView(QStringLiteral("home"));
        QCoreApplication::processEvents();
        bool opened = false;
        auto connection = QObject::connect(&app.lifecycle(), &rq::project::ProjectLifecycle::openFinished, [&] { opened = true; });
        QElapsedTimer clock;
        clock.start();
        rq::project::ProjectLifecycle::requestOpenProject(file);
        while (!opened)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        app.grab();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QObject::disconnect(connection);
    }
}
BENCHMARK(BM_OpenLargeProjectFromRecentList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

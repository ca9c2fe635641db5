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
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"

#include "LargeProject.h"
#include "ProcessMemory.h"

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
#include <QAbstractButton>
#include <QTest>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <malloc.h>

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

// Notes the first paint of the current view, or of anything inside it, after arm(): the frame that
// shows the view to the user.
class ViewPaintWatch : public QObject
{
public:
    explicit ViewPaintWatch(rq::shell::App &app) : m_app(app) { QCoreApplication::instance()->installEventFilter(this); }
    ~ViewPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    void arm() { m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *view = m_app.currentViewWidget();
            auto *widget = static_cast<QWidget *>(watched);
            if (view && (widget == view || view->isAncestorOf(widget)))
                m_painted = true;
        }
        return false;
    }

private:
    rq::shell::App &m_app;
    bool m_painted = false;
};

// Turns the event loop until `done` holds; the turn in which it became true is finished, so a paint
// that set it has been flushed.
void runEventLoopUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = std::size_t(std::ceil(fraction * double(samples.size())));
    return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// The program's fonts and style sheet, as the interface sets them up before its first window.
void setUpLikeTheProgram()
{
    static const bool done = [] {
        rq::shell::registerEmbeddedFonts();
        rq::shell::applyTheme(QStringLiteral("light"));
        return true;
    }();
    (void)done;
}

// The large project shown in the workspace, on the dashboard, painted.
struct LargeProjectWorkspace
{
    LargeProjectWorkspace() : app((setUpLikeTheProgram(), *f.store)), watch(app)
    {
        f.store->setProjectData(rq::bench::largeProjectFixture().record);
        app.resize(1200, 800);
        app.show();
        watch.arm();
        f.store->setCurrentView(QStringLiteral("dashboard"));
        runEventLoopUntil([&] { return watch.painted(); });
    }

    // Presses the side bar's entry of `view` and waits for the paint of the new view; milliseconds.
    double pressSidebarEntry(const QString &view)
    {
        auto *button = app.findChild<QAbstractButton *>(QStringLiteral("nav_") + view);
        QElapsedTimer clock;
        clock.start();
        watch.arm();
        QTest::mouseClick(button, Qt::LeftButton);
        // The previous view goes in the next turn of the event loop, before the new one is drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runEventLoopUntil([&] { return watch.painted(); });
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return ms;
    }

    Fixture f;
    rq::shell::App app;
    ViewPaintWatch watch;
};

const QString switchedViews[2] = {QStringLiteral("characters"), QStringLiteral("dashboard")};

// The first switch of a fresh process between the dashboard and the characters (200 of them, with
// photos, in a project of 100 MB of media): nothing of either view has been drawn before.
void BM_SwitchViewsWithLargeProject_FirstTime(benchmark::State &state)
{
    LargeProjectWorkspace workspace;
    // The user looks at the dashboard and moves the pointer to the side bar: half a second.
    QElapsedTimer reaching;
    reaching.start();
    runEventLoopUntil([&] { return reaching.elapsed() >= 500; });
    double first = 0;
    double back = 0;
    for (auto _ : state) {
        first = workspace.pressSidebarEntry(switchedViews[0]);
        back = workspace.pressSidebarEntry(switchedViews[1]);
        state.SetIterationTime((first + back) / 1e3);
    }
    state.SetLabel("ms");
    state.counters["figure"] = std::max(first, back);
    state.counters["goal"] = 16;
    state.counters["to_characters_ms"] = first;
    state.counters["to_dashboard_ms"] = back;
}
BENCHMARK(BM_SwitchViewsWithLargeProject_FirstTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Switching back and forth between the two views: the 95th percentile of press-to-paint times.
void BM_SwitchViewsWithLargeProject(benchmark::State &state)
{
    LargeProjectWorkspace workspace;
    std::vector<double> samples;
    int next = 0;
    for (auto _ : state) {
        const double ms = workspace.pressSidebarEntry(switchedViews[next]);
        next = 1 - next;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.SetLabel("ms");
    state.counters["p95.figure"] = percentile(samples, 0.95);
    state.counters["p95.goal"] = 16;
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["max_ms"] = percentile(samples, 1.0);
}
BENCHMARK(BM_SwitchViewsWithLargeProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// decodeProjectFile alone on the bytes of a file, the anchor of an open; milliseconds.
double decodeAloneMs(const QString &path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    QElapsedTimer clock;
    clock.start();
    {
        const Value decoded =
            QCoro::waitFor(rq::project::decodeProjectFile(path, std::move(bytes), rq::platform::readFileText));
        benchmark::DoNotOptimize(decoded.identity());
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

struct OpenFigures
{
    double ms = 0;
    long long peak = 0; // resident bytes above the empty project at the highest point of the open
    long long held = 0; // resident bytes above the empty project once the opened project is shown
};

// From the home screen holding an empty project: a press on the recent row of the large project
// until the workspace shows its dashboard (read, decode, install, build, paint).
OpenFigures openFromHomeScreen(Fixture &f, rq::shell::App &app, ViewPaintWatch &watch, const QString &file)
{
    f.store->setProjectData(rq::project::defaultProjectData());
    f.store->setCurrentView(QStringLiteral("home"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    const long long empty = rq::bench::residentBytes();
    rq::bench::resetResidentPeak();

    bool opened = false;
    auto connection = QObject::connect(&app.lifecycle(), &rq::project::ProjectLifecycle::openFinished, [&] { opened = true; });
    OpenFigures figures;
    QElapsedTimer clock;
    clock.start();
    watch.arm();
    rq::project::ProjectLifecycle::requestOpenProject(file);
    runEventLoopUntil([&] { return opened && watch.painted(); });
    figures.ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    figures.peak = rq::bench::residentPeakBytes() - empty;
    figures.held = rq::bench::residentBytes() - empty;
    return figures;
}

struct OpenBench
{
    OpenBench() : file(rq::bench::writeLargeProjectFile(f.dir.path())), app((setUpLikeTheProgram(), *f.store)), watch(app)
    {
        app.resize(1200, 800);
        app.start();
        app.show();
        runEventLoopUntil([&] { return app.isVisible(); });
        QCoreApplication::processEvents();
    }
    Fixture f;
    QString file;
    rq::shell::App app;
    ViewPaintWatch watch;
};

void reportOpen(benchmark::State &state, const OpenFigures &open, double decodeMs)
{
    const double jsonMB = double(rq::bench::largeProjectFixture().jsonSize) / 1e6;
    state.SetLabel("ms; peak and held in MB above the empty project");
    state.counters["figure"] = open.ms;
    state.counters["anchor"] = decodeMs;
    state.counters["goal"] = 1.2 * decodeMs;
    state.counters["peak.figure"] = double(open.peak) / 1e6;
    state.counters["peak.goal"] = 2 * jsonMB;
    state.counters["held.figure"] = double(open.held) / 1e6;
    state.counters["held.goal"] = 1.2 * jsonMB;
    state.counters["json_MB"] = jsonMB;
}

// The first open of a fresh process; the anchor, decoding the same file alone, is measured after it.
void BM_OpenLargeProject_FirstTime(benchmark::State &state)
{
    OpenBench bench;
    OpenFigures open;
    for (auto _ : state) {
        open = openFromHomeScreen(bench.f, bench.app, bench.watch, bench.file);
        state.SetIterationTime(open.ms / 1e3);
    }
    reportOpen(state, open, decodeAloneMs(bench.file));
}
BENCHMARK(BM_OpenLargeProject_FirstTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening again and again; each open is compared with a decode alone just before it.
void BM_OpenLargeProject(benchmark::State &state)
{
    OpenBench bench;
    double decode = 0;
    OpenFigures worst;
    for (auto _ : state) {
        decode += decodeAloneMs(bench.file);
        const OpenFigures open = openFromHomeScreen(bench.f, bench.app, bench.watch, bench.file);
        state.SetIterationTime(open.ms / 1e3);
        worst.ms += open.ms;
        worst.peak = std::max(worst.peak, open.peak);
        worst.held = std::max(worst.held, open.held);
    }
    const double n = double(state.iterations());
    worst.ms /= n;
    reportOpen(state, worst, decode / n);
}
BENCHMARK(BM_OpenLargeProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

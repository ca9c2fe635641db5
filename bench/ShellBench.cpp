// The shell and the project life cycle with a large project: how long the window is kept busy by a
// save, how long a view switch takes, and how opening compares with decoding the file alone.

#include "bench/BenchScript.h"
#include "bench/WindowBench.h"
#include "tests/support/CurrentView.h"
#include "host/FileSystemExtension.h"
#include "host/context/EmbeddedAssetSource.h"
#include "host/context/EmbeddedFileTable.h"
#include "ui/core/Value.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/SpellChecker.h"
#include "ui/editor/TitlePage.h"
#include "ui/platform/AssetSource.h"
#include "ui/platform/Bridge.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/App.h"
#include "ui/shell/Interface.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"

#include "LargeProject.h"
#include "ProcessMemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <malloc.h>

using rq::core::Value;

namespace {

// A host that does its file work on a worker pool and answers on the GUI thread, as the real one;
// files are read by the host's own whole-file read.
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
                BridgeAnswer answer = rq::host::readWholeFile(path);
                QMetaObject::invokeMethod(context, [settle, answer = std::move(answer)]() mutable {
                    settle(std::move(answer));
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

using rq::bench::runEventLoopUntil;
using rq::bench::ViewPaintWatch;

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = std::size_t(std::ceil(fraction * double(samples.size())));
    return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
}

using rq::bench::setUpLikeTheProgram;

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

// decodeProjectFile alone on the bytes of a file as the host reads them, the anchor of an open;
// milliseconds.
double decodeAloneMs(const QString &path)
{
    rq::platform::BridgeAnswer read = rq::host::readWholeFile(path);
    QByteArray bytes = std::move(read.bytes);
    QElapsedTimer clock;
    clock.start();
    {
        const Value decoded =
            QCoro::waitFor(rq::project::decodeProjectFile(path, std::move(bytes), rq::project::hostFileReaders()));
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

// Keeps the event loop turning for `ms` milliseconds, as while the user looks at the screen.
void idleFor(int ms)
{
    QElapsedTimer idle;
    idle.start();
    runEventLoopUntil([&] { return idle.elapsed() >= ms; });
}

// Memory that a process gave back a moment ago is much quicker to take again than memory the
// system has had time to reclaim (on a virtual machine, memory given back is soon returned to the
// host). A program that has just started has given back nothing, so a first open or decode is
// measured after a few quiet seconds, the user looking at the home screen.
constexpr int quietMs = 3000;

// decodeProjectFile alone, the first time in a fresh process, on the same file written the same
// way: the anchor of the first open, measured in a process of its own.
void BM_DecodeLargeProjectFile_FirstTime(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = rq::bench::writeLargeProjectFile(dir.path());
    double ms = 0;
    for (auto _ : state) {
        idleFor(quietMs);
        ms = decodeAloneMs(file);
        state.SetIterationTime(ms / 1e3);
    }
    state.SetLabel("ms");
    state.counters["decode_ms"] = ms;
}
BENCHMARK(BM_DecodeLargeProjectFile_FirstTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs BM_DecodeLargeProjectFile_FirstTime in a fresh process of this program and yields its
// milliseconds; 0 when it could not be run.
double decodeAloneInFreshProcessMs()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^BM_DecodeLargeProjectFile_FirstTime/"),
                 QStringLiteral("--benchmark_format=json")});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return 0;
    const QJsonDocument report = QJsonDocument::fromJson(child.readAllStandardOutput());
    return report[QLatin1String("benchmarks")][0][QLatin1String("decode_ms")].toDouble();
}

// The first open of a fresh process, against the first decode of the same file alone in another
// fresh process, run to its end before the open starts. Both begin after the same quiet pause. The
// same decode in this process after the open is shown beside them.
void BM_OpenLargeProject_FirstTime(benchmark::State &state)
{
    OpenBench bench;
    OpenFigures open;
    double anchor = 0;
    for (auto _ : state) {
        anchor = decodeAloneInFreshProcessMs();
        idleFor(quietMs);
        open = openFromHomeScreen(bench.f, bench.app, bench.watch, bench.file);
        state.SetIterationTime(open.ms / 1e3);
    }
    idleFor(quietMs);
    const double after = decodeAloneMs(bench.file);
    state.counters["decode_after_open_ms"] = after;
    reportOpen(state, open, anchor > 0 ? anchor : after);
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

// ---- The script view in the whole interface ----------------------------------------------------------

// The interface as the program builds it (fonts, theme, store, root view) in a window of its own,
// with a 300-page project open on the dashboard.
struct ShellWindow
{
    ShellWindow()
    {
        static const rq::context::EmbeddedFiles files = rq::context::embeddedFiles();
        static const rq::context::EmbeddedAssetSource assets(files.table);
        rq::platform::installAssetSource(&assets);
        rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        rq::shell::mountInterface(&window);
        store = window.findChild<rq::store::AppStore *>();
        window.resize(1200, 900);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        store->setProjectData(rq::project::defaultProjectData().with("scriptContent", rq::bench::longScript(rq::bench::blocksOf300Pages)));
        store->setCurrentView(rq::store::ViewId::dashboard);
        QTest::qWait(50);
    }
    ~ShellWindow() { window.hide(); }

    QPushButton *sidebarEntry(const QString &view) const
    {
        return window.findChild<QPushButton *>(QStringLiteral("nav_") + view);
    }
    rq::editor::ScriptEditor *editor() const { return window.findChild<rq::editor::ScriptEditor *>(); }

    QTemporaryDir dir;
    BenchHost host;
    QWidget window;
    rq::store::AppStore *store = nullptr;
};

// Watches the paints of widgets, application-wide, and tells whether the one looked for has come.
class PaintWatcher : public QObject
{
public:
    using Wanted = std::function<bool(QWidget *, const QPaintEvent *)>;
    explicit PaintWatcher(Wanted wanted) : m_wanted(std::move(wanted)) { qApp->installEventFilter(this); }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }
    // When the paint began, in nanoseconds of `clock`.
    qint64 seenAt() const { return m_seenAt; }
    qint64 endedAt() const { return m_endedAt; }
    void setClock(const QElapsedTimer *clock) { m_clock = clock; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_inPaint || m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()
            || !m_wanted(static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)))
            return false;
        // The paint is delivered from here, so that its end is known.
        m_seenAt = m_clock ? m_clock->nsecsElapsed() : 0;
        m_inPaint = true;
        QCoreApplication::sendEvent(watched, event);
        m_inPaint = false;
        m_endedAt = m_clock ? m_clock->nsecsElapsed() : 0;
        m_seen = true;
        return true;
    }

private:
    Wanted m_wanted;
    bool m_seen = false;
    qint64 m_seenAt = 0;
    qint64 m_endedAt = 0;
    bool m_inPaint = false;
    const QElapsedTimer *m_clock = nullptr;
};

// Turns the event loop until the watched paint has been made. Gives the milliseconds from the start
// of `clock` (the watcher's clock) to the end of that paint, or -1 after `limitMs`.
double untilPainted(const PaintWatcher &watcher, const QElapsedTimer &clock, double limitMs = 5000)
{
    while (!watcher.seen()) {
        if (clock.nsecsElapsed() / 1e6 > limitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return watcher.endedAt() / 1e6;
}

void postClick(QWidget *target)
{
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void postKey(QWidget *target, Qt::Key key, const QString &text)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// The first opening of the script view in the process: the side bar's "Script" pressed with a
// 300-page project open, until the title page has been painted.
void BM_ScriptViewOpen_FirstTime(benchmark::State &state)
{
    ShellWindow shell;
    // The spelling dictionary has been read while the project opened.
    QElapsedTimer wait;
    wait.start();
    while (!rq::editor::isSpellingDictionaryReady() && wait.elapsed() < 3000)
        QTest::qWait(10);
    QTest::qWait(50);
    QPushButton *entry = shell.sidebarEntry(rq::store::ViewId::script);
    double ms = -1;
    for (auto _ : state) {
        PaintWatcher watcher([](QWidget *w, const QPaintEvent *) { return qobject_cast<rq::editor::TitlePage *>(w); });
        QElapsedTimer clock;
        clock.start();
        watcher.setClock(&clock);
        postClick(entry);
        ms = untilPainted(watcher, clock);
        state.SetIterationTime(ms / 1e3);
    }
    QTest::qWait(50);
    if (const auto *pages = shell.window.findChild<rq::editor::PagedLayout *>())
        state.counters["pages"] = pages->pageCount();
    state.counters["figure"] = ms;
    state.counters["goal"] = 300;
    state.SetLabel("ms");
}
BENCHMARK(BM_ScriptViewOpen_FirstTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One typed character in the shown script view of a 300-page script, from the key entering the event
// loop to the end of the paint that shows the changed line, against the same in a plain text editor
// holding a few pages, typed by turns in the same run.
struct TypingTarget
{
    QWidget *window;
    QWidget *editor;
    std::function<QRect()> caretRect; // in the editor's viewport
    QWidget *viewport;
    std::vector<double> times;
    std::vector<double> untilPaint; // the key's own work, up to the start of the paint
    int laterPaints = 0;            // paints of the editor after the one that showed the key
};

double typeOneCharacter(TypingTarget &target)
{
    target.window->activateWindow();
    target.editor->setFocus();
    QTest::qWait(120); // the previous key's after-effects, and the activation, are over
    PaintWatcher watcher([&](QWidget *w, const QPaintEvent *event) {
        return w == target.viewport && event->region().intersects(target.caretRect());
    });
    QElapsedTimer clock;
    clock.start();
    watcher.setClock(&clock);
    postKey(target.editor, Qt::Key_A, QStringLiteral("a"));
    const double ms = untilPainted(watcher, clock);
    target.times.push_back(ms);
    target.untilPaint.push_back(watcher.seenAt() / 1e6);
    {
        int paints = 0;
        PaintWatcher later([&](QWidget *w, const QPaintEvent *) { return w == target.viewport && ++paints < 0; });
        QTest::qWait(100);
        target.laterPaints += paints;
    }
    // Taken out again, untimed, so that every key meets the same line.
    postKey(target.editor, Qt::Key_Backspace, QString());
    QCoreApplication::processEvents();
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString pagesOfText(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("She paces between the crates, counting under her breath, then stops %1.").arg(i);
    return text.join(QLatin1Char('\n'));
}

void BM_ScriptViewTypeCharacterInShell(benchmark::State &state)
{
    ShellWindow shell;
    shell.store->setCurrentView(rq::store::ViewId::script);
    QTest::qWait(50);
    rq::editor::ScriptEditor *editor = shell.editor();
    shell.window.activateWindow();
    (void)QTest::qWaitForWindowActive(&shell.window);
    editor->setFocus();
    // The caret at the end of a dialogue line in the middle of the script, and that line in sight.
    QTextCursor cursor(editor->document()->findBlockByNumber(4500 + 3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    auto *area = shell.window.findChild<QScrollArea *>(QStringLiteral("contentArea"));
    const QPoint caret = editor->viewport()->mapTo(area->widget(), editor->cursorRect().center());
    area->ensureVisible(caret.x(), caret.y(), 50, 200);
    QTest::qWait(100);

    QWidget plainWindow;
    auto *plain = new QPlainTextEdit(&plainWindow);
    plain->setFont(editor->document()->defaultFont());
    plain->setPlainText(pagesOfText(150));
    auto *layout = new QVBoxLayout(&plainWindow);
    layout->addWidget(plain);
    plainWindow.resize(shell.window.size());
    plainWindow.show();
    (void)QTest::qWaitForWindowExposed(&plainWindow);
    QTextCursor plainCursor(plain->document()->findBlockByNumber(75));
    plainCursor.movePosition(QTextCursor::EndOfBlock);
    plain->setTextCursor(plainCursor);
    plain->ensureCursorVisible();

    TypingTarget script{&shell.window, editor, [editor] { return editor->cursorRect(); }, editor->viewport(), {}};
    TypingTarget anchor{&plainWindow, plain, [plain] { return plain->cursorRect(); }, plain->viewport(), {}};
    const QRect visible(area->widget()->mapFrom(area->viewport(), QPoint()), area->viewport()->size());
    state.counters["caretInSight"] = visible.contains(editor->viewport()->mapTo(area->widget(), editor->cursorRect().center()));
    for (auto _ : state) {
        typeOneCharacter(anchor);
        state.SetIterationTime(typeOneCharacter(script) / 1e3);
    }
    const double figure = median(script.times);
    const double reference = median(anchor.times);
    state.counters["figure"] = figure;
    state.counters["anchor"] = reference;
    state.counters["goal"] = 1.5 * reference;
    state.counters["keyUntilPaintMs"] = median(script.untilPaint);
    state.counters["anchorKeyUntilPaintMs"] = median(anchor.untilPaint);
    state.counters["laterPaintsPerKey"] = double(script.laterPaints) / double(script.times.size());
    state.SetLabel("ms");
}
BENCHMARK(BM_ScriptViewTypeCharacterInShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace

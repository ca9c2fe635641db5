// The budget, the timeline and a checklist's tasks with 20, 200 and 2,000 entries, in the window:
// coming on screen (a press on the side bar's entry, through the event loop to the paint that shows
// the view) and going away (the press that shows the dashboard instead, to its paint), the first
// time in a fresh process and in the steady state, beside the same work with 20 entries; and
// scrolling through all 2,000, frame by frame.
#include "ui/core/Value.h"
#include "bench/WindowBench.h"
#include "tests/support/CurrentView.h"
#include "ui/platform/Bridge.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/views/ListPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using rq::core::Value;

// A host that answers every request with nothing, as a host with no files and no arguments does.
class QuietHost : public rq::platform::BridgeTransport
{
public:
    QuietHost() { rq::platform::installBridgeTransport(this); }
    ~QuietHost() override { rq::platform::installBridgeTransport(nullptr); }

    void post(rq::platform::BridgeRequest, rq::platform::AnswerCallback settle) override
    {
        QTimer::singleShot(0, [settle = std::move(settle)]() mutable {
            settle(rq::platform::BridgeAnswer::fromJson(Value(nullptr)));
        });
    }
};

enum class List { Budget, Timeline, Checklist };

const char *viewName(List list)
{
    switch (list) {
    case List::Budget: return "budget";
    case List::Timeline: return "timeline";
    case List::Checklist: return "checklists";
    }
    return "";
}

Value entry(List list, int i)
{
    const std::string n = std::to_string(i);
    const Value id(std::to_string(1700000000000LL + i));
    switch (list) {
    case List::Budget:
        return Value::object({{"id", id}, {"category", "Production"}, {"description", Value("Expense " + n)},
                              {"estimated", i * 10}, {"actual", i * 9}, {"notes", "Paid in cash"}});
    case List::Timeline:
        return Value::object({{"id", id}, {"time", "08:00 AM"}, {"title", Value("Scene " + n)},
                              {"location", "Harbour"}, {"notes", "Cast: all"}});
    case List::Checklist:
        return Value::object({{"id", id}, {"text", Value("Task " + n)}, {"completed", i % 3 == 0}});
    }
    return {};
}

Value projectWith(List list, int count)
{
    rq::core::Array entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(entry(list, i));
    Value project = Value::object({{"metadata", Value::emptyObject()}});
    if (list == List::Checklist)
        return project.with("checklists", Value::array({Value::object(
                                              {{"id", "1"}, {"title", "Shoot day"}, {"items", Value(std::move(entries))}})}));
    return project.with(viewName(list), Value(std::move(entries)));
}

using rq::bench::runEventLoopUntil;
using rq::bench::ViewPaintWatch;

using rq::bench::setUpLikeTheProgram;

// The window on the dashboard of a project holding one long list.
struct Workspace
{
    Workspace(List list, int count)
        : list(list),
          store(std::make_unique<rq::store::AppStore>(projectWith(list, count), Value::emptyObject(), [](const Value &) {})),
          app((setUpLikeTheProgram(), *store)), watch(app)
    {
        app.resize(1200, 800);
        app.show();
        watch.arm();
        store->setCurrentView(QStringLiteral("dashboard"));
        runEventLoopUntil([&] { return watch.painted(); });
    }

    // A press that reaches the window as a person's does; milliseconds to the paint it causes.
    double pressToPaint(QWidget *target, QPoint at)
    {
        QElapsedTimer clock;
        clock.start();
        watch.arm();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        // The view that goes is deleted in the next turn of the event loop, before the new one is drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runEventLoopUntil([&] { return watch.painted(); });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    double pressSidebarEntry(const QString &view)
    {
        auto *button = app.findChild<QAbstractButton *>(QStringLiteral("nav_") + view);
        return pressToPaint(button, button->rect().center());
    }

    // From the dashboard to the list on screen: for the checklists also the press on the
    // checklist's row that shows its tasks.
    double show()
    {
        double ms = pressSidebarEntry(QString::fromLatin1(viewName(list)));
        if (list == List::Checklist) {
            auto *rows = rq::testing::currentView(&app)->findChild<QListView *>(QStringLiteral("listPaneRows"));
            ms += pressToPaint(rows->viewport(), rows->visualRect(rows->model()->index(0, 0)).center());
        }
        return ms;
    }

    double leave() { return pressSidebarEntry(QStringLiteral("dashboard")); }

    QScrollArea *scrollArea() const
    {
        return rq::testing::currentView(&app)->findChild<QScrollArea *>(
            list == List::Checklist ? QStringLiteral("detailPane") : QStringLiteral("productionPage"));
    }

    List list;
    QuietHost host;
    std::unique_ptr<rq::store::AppStore> store;
    rq::shell::App app;
    ViewPaintWatch watch;
};

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

// Scrolls the shown list from its top to its end, 120 px a step (two notches of a wheel), each
// step posted to the event loop; the milliseconds from each step to the paint that shows it.
std::vector<double> scrollThrough(Workspace &workspace)
{
    QScrollBar *bar = workspace.scrollArea()->verticalScrollBar();
    std::vector<double> frames;
    for (int y = 120; y <= bar->maximum() + 119; y += 120) {
        QElapsedTimer frame;
        frame.start();
        workspace.watch.arm();
        QTimer::singleShot(0, bar, [bar, y] { bar->setValue(std::min(y, bar->maximum())); });
        runEventLoopUntil([&] { return workspace.watch.painted(); });
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    return frames;
}

const int sizes[] = {20, 200, 2000};

// The steady state: for each size, ten rounds of coming on screen and going away after one round
// that draws everything once; medians, with 2,000 and 200 beside 20. Then the scroll through 2,000.
void BM_LongList(benchmark::State &state)
{
    const List list = List(state.range(0));
    state.SetLabel("ms");
    for (auto _ : state) {
        double show20 = 0;
        double leave20 = 0;
        for (int size : sizes) {
            Workspace workspace(list, size);
            workspace.show();
            workspace.leave();
            std::vector<double> shows;
            std::vector<double> leaves;
            for (int round = 0; round < 10; ++round) {
                shows.push_back(workspace.show());
                leaves.push_back(workspace.leave());
            }
            const double show = median(shows);
            const double leave = median(leaves);
            const std::string n = std::to_string(size);
            if (size == 20) {
                show20 = show;
                leave20 = leave;
                state.counters["show20_ms"] = show;
                state.counters["leave20_ms"] = leave;
                continue;
            }
            state.counters["show" + n + ".figure"] = show;
            state.counters["show" + n + ".anchor"] = show20;
            state.counters["show" + n + ".goal"] = 2 * show20;
            state.counters["leave" + n + ".figure"] = leave;
            state.counters["leave" + n + ".anchor"] = leave20;
            state.counters["leave" + n + ".goal"] = 2 * leave20;
            if (size == 2000) {
                workspace.show();
                const std::vector<double> frames = scrollThrough(workspace);
                state.counters["scroll2000_p95.figure"] = percentile(frames, 0.95);
                state.counters["scroll2000_p95.goal"] = 16;
                state.counters["scroll2000_max.figure"] = percentile(frames, 1.0);
                state.counters["scroll2000_max.goal"] = 50;
                state.counters["scroll2000_frames"] = double(frames.size());
            }
        }
        state.SetIterationTime(1);
    }
}
BENCHMARK(BM_LongList)->ArgName("list")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first time in a fresh process: nothing of the view has been drawn before. The figures of
// the three sizes come from three processes; their ratio is read across the rows.
void BM_LongList_FirstTime(benchmark::State &state)
{
    const List list = List(state.range(0));
    const int size = int(state.range(1));
    Workspace workspace(list, size);
    double show = 0;
    double leave = 0;
    for (auto _ : state) {
        show = workspace.show();
        leave = workspace.leave();
        state.SetIterationTime((show + leave) / 1e3);
    }
    state.SetLabel("ms");
    state.counters["show.figure"] = show;
    state.counters["leave.figure"] = leave;
}
BENCHMARK(BM_LongList_FirstTime)
    ->ArgNames({"list", "entries"})
    ->ArgsProduct({{0, 1, 2}, {20, 200, 2000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The documents, the mood board and the list panes at 20, 200 and 2,000 entries: coming on screen (from making the view,
// through the event loop, to the end of its first paint) and going away (from deleting it to the
// window's next paint), the first time in a process and in the steady state, beside the same work
// with 20 entries; and scrolling through all 2,000.
#include "bench/BenchImages.h"
#include "ui/core/Base64.h"
#include "ui/store/AppStore.h"
#include "ui/views/CharactersView.h"
#include "ui/views/DocumentsView.h"
#include "ui/views/LocationsView.h"
#include "ui/views/MoodBoardView.h"
#include "ui/views/PropsView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using rq::core::Value;

enum class Kind { Documents, MoodBoard, Characters, Locations, Props };

const char *listKey(Kind kind)
{
    switch (kind) {
    case Kind::Documents: return "documents";
    case Kind::MoodBoard: return "moodboard";
    case Kind::Characters: return "characters";
    case Kind::Locations: return "locations";
    case Kind::Props: return "props";
    }
    return "";
}

// A small photo of its own for every entry that shows one, so nothing is shared between entries.
std::string photoUrl(int)
{
    static const QByteArray jpeg = rq::bench::noiseJpeg(160, 120, 5);
    return rq::core::makeDataUrl("image/jpeg", jpeg);
}

Value entry(Kind kind, int i)
{
    const std::string id = std::to_string(1700000000000LL + i);
    const std::string n = std::to_string(i);
    switch (kind) {
    case Kind::Documents:
        return Value::object({{"id", Value(id)}, {"name", Value("Contract " + n + ".pdf")}, {"type", "application/pdf"},
                              {"size", 1536 * (i + 1)}, {"url", "data:application/pdf;base64,AAAA"}, {"notes", ""}});
    case Kind::MoodBoard:
        return Value::object({{"id", Value(id + "0.5")}, {"url", Value(photoUrl(i))}, {"caption", "Inspiration"}});
    case Kind::Characters:
        return Value::object({{"id", Value(id)}, {"name", Value("Character " + n)}, {"role", "Extra"}, {"age", ""},
                              {"description", ""}, {"notes", ""}, {"photoDataUrl", Value(photoUrl(i))}});
    case Kind::Locations:
        return Value::object({{"id", Value(id)}, {"name", Value("Street " + n)}, {"type", "EXT."}, {"timeOfDay", "DAY"},
                              {"address", ""}, {"description", ""}, {"notes", ""}, {"photoDataUrl", Value(photoUrl(i))}});
    case Kind::Props:
        return Value::object({{"id", Value(id)}, {"name", Value("Prop " + n)}, {"category", "Prop"}, {"owner", "Anna"},
                              {"description", ""}, {"notes", ""}, {"photoDataUrl", Value(photoUrl(i))}});
    }
    return {};
}

std::unique_ptr<rq::store::AppStore> storeWith(Kind kind, int entries)
{
    rq::core::Array list;
    for (int i = 0; i < entries; ++i)
        list.push_back(entry(kind, i));
    return std::make_unique<rq::store::AppStore>(
        Value::object({{"metadata", Value::emptyObject()}, {listKey(kind), Value(std::move(list))}}),
        Value::emptyObject(), [](const Value &) {});
}

std::unique_ptr<QWidget> makeView(Kind kind, rq::store::AppStore &store)
{
    switch (kind) {
    case Kind::Documents: return std::make_unique<rq::views::DocumentsView>(store);
    case Kind::MoodBoard: return std::make_unique<rq::views::MoodBoardView>(store);
    case Kind::Characters: return std::make_unique<rq::views::CharactersView>(store);
    case Kind::Locations: return std::make_unique<rq::views::LocationsView>(store);
    case Kind::Props: return std::make_unique<rq::views::PropsView>(store);
    }
    return {};
}

// The window the views come into, as the shell's content area: it counts its repaints (Qt paints
// a window when it handles the window's update request).
class Window : public QWidget
{
public:
    Window()
    {
        resize(1200, 800);
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        show();
        waitForRepaint();
    }

    int repaints = 0;

    // Runs the event loop until the window has painted again.
    void waitForRepaint()
    {
        const int before = repaints;
        QDeadlineTimer deadline(30000);
        while (repaints == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The time until the event loop turns to an event posted now: what a click would wait.
    static double answerMs()
    {
        QElapsedTimer timer;
        timer.start();
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return double(timer.nsecsElapsed()) / 1e6;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++repaints;
        return QWidget::event(event);
    }
};

Window &window()
{
    static Window *shared = new Window;
    return *shared;
}

struct Visit
{
    double showMs = 0;
    double answerMs = 0;
    double closeMs = 0;
};

// Shows the view for the store in the window and takes it away again.
Visit visit(Kind kind, rq::store::AppStore &store)
{
    Window &w = window();
    Visit result;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> view = makeView(kind, store);
    w.layout()->addWidget(view.get());
    view->show();
    w.waitForRepaint();
    result.showMs = double(timer.nsecsElapsed()) / 1e6;
    result.answerMs = Window::answerMs();
    timer.restart();
    view.reset();
    w.waitForRepaint();
    result.closeMs = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The steady state: the median of repeated visits at 20 entries and at the benchmark's size.
void BM_LongList(benchmark::State &state, Kind kind)
{
    const int entries = int(state.range(0));
    auto small = storeWith(kind, 20);
    auto store = storeWith(kind, entries);
    (void)visit(kind, *small);
    (void)visit(kind, *store);
    std::vector<double> show, close, answer, show20, close20;
    for (auto _ : state) {
        const Visit anchor = visit(kind, *small);
        const Visit measured = visit(kind, *store);
        show20.push_back(anchor.showMs);
        close20.push_back(anchor.closeMs);
        show.push_back(measured.showMs);
        close.push_back(measured.closeMs);
        answer.push_back(measured.answerMs);
    }
    state.counters["show.figure"] = median(show);
    state.counters["show.anchor"] = median(show20);
    state.counters["show.goal"] = 2 * median(show20);
    state.counters["close.figure"] = median(close);
    state.counters["close.anchor"] = median(close20);
    state.counters["close.goal"] = 2 * median(close20);
    state.counters["answer_after_paint_ms"] = median(answer);
    state.SetLabel("ms");
}

// The first visit in a fresh process (the run script gives each _FirstTime benchmark its own); its
// anchor is the first visit of the 20-entry benchmark, in its own process.
void BM_LongList_FirstTime(benchmark::State &state, Kind kind)
{
    auto store = storeWith(kind, int(state.range(0)));
    Visit first;
    for (auto _ : state)
        first = visit(kind, *store);
    state.counters["show.figure"] = first.showMs;
    state.counters["close.figure"] = first.closeMs;
    state.counters["answer_after_paint_ms"] = first.answerMs;
    state.SetLabel("ms");
}

QAbstractScrollArea *scrollerOf(Kind kind, QWidget *view)
{
    if (kind == Kind::Documents || kind == Kind::MoodBoard)
        return view->findChild<QAbstractScrollArea *>();
    return view->findChild<QAbstractScrollArea *>(QStringLiteral("listPaneRows"));
}

// Scrolls through all 2,000 entries and back, 120 px (one wheel notch) a frame: each frame's time
// runs from the scroll reaching the event loop to the end of the repaint that shows it.
void BM_LongListScroll(benchmark::State &state, Kind kind)
{
    auto store = storeWith(kind, 2000);
    Window &w = window();
    std::unique_ptr<QWidget> view = makeView(kind, *store);
    w.layout()->addWidget(view.get());
    view->show();
    w.waitForRepaint();
    QScrollBar *bar = scrollerOf(kind, view.get())->verticalScrollBar();
    std::vector<double> frames;
    for (auto _ : state) {
        std::vector<int> path;
        for (int y = 120; y <= bar->maximum(); y += 120)
            path.push_back(y);
        for (int y = bar->maximum() - 120; y >= 0; y -= 120)
            path.push_back(y);
        for (int y : path) {
            QElapsedTimer frame;
            frame.start();
            QTimer::singleShot(0, bar, [bar, y] { bar->setValue(y); });
            w.waitForRepaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p95.figure"] = frames[frames.size() * 95 / 100];
    state.counters["p95.goal"] = 16;
    state.counters["max.figure"] = frames.back();
    state.counters["max.goal"] = 50;
    state.counters["frames"] = double(frames.size());
    state.SetLabel("ms");
}

const std::pair<const char *, Kind> kinds[] = {{"Documents", Kind::Documents},   {"MoodBoard", Kind::MoodBoard},
                                               {"Characters", Kind::Characters}, {"Locations", Kind::Locations},
                                               {"Props", Kind::Props}};

const bool registered = [] {
    for (const auto &[name, kind] : kinds) {
        const Kind k = kind;
        benchmark::RegisterBenchmark((std::string("BM_LongList_") + name).c_str(),
                                     [k](benchmark::State &s) { BM_LongList(s, k); })
            ->Arg(20)->Arg(200)->Arg(2000)->Iterations(7)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_LongList_") + name + "_FirstTime").c_str(),
                                     [k](benchmark::State &s) { BM_LongList_FirstTime(s, k); })
            ->Arg(20)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_LongListScroll_") + name).c_str(),
                                     [k](benchmark::State &s) { BM_LongListScroll(s, k); })
            ->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

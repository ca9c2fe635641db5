// Typing in a large budget, showing and scrolling a mood board of large photos, and uploading a
// very large document while the window keeps running.
#include "bench/BenchImages.h"
#include "ui/core/Base64.h"
#include "ui/platform/Bridge.h"
#include "ui/platform/HostOperations.h"
#include "ui/store/AppStore.h"
#include "ui/views/BudgetView.h"
#include "ui/views/DocumentsView.h"
#include "ui/views/MoodBoardView.h"
#include "ui/views/MoodPictures.h"
#include "ui/views/RowsInSight.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using rq::core::Value;

std::unique_ptr<rq::store::AppStore> storeWith(const char *key, const Value &list)
{
    return std::make_unique<rq::store::AppStore>(
        Value::object({{"metadata", Value::emptyObject()}, {key, list}}), Value::emptyObject(), [](const Value &) {});
}

void setPercentiles(benchmark::State &state, std::vector<double> samplesMs, const char *prefix)
{
    if (samplesMs.empty())
        return;
    std::sort(samplesMs.begin(), samplesMs.end());
    state.counters[std::string(prefix) + "median_ms"] = samplesMs[samplesMs.size() / 2];
    state.counters[std::string(prefix) + "p95_ms"] = samplesMs[samplesMs.size() * 95 / 100];
    state.counters[std::string(prefix) + "max_ms"] = samplesMs.back();
}

void waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lets the view take its new state on screen: posted events, layout and the repaint.
void paintNow()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// One key press in an amount field of a budget of 1,000 expenses: the store update, the totals and
// the repaint.
void BM_BudgetKeystroke(benchmark::State &state)
{
    rq::core::Array expenses;
    for (int i = 0; i < 1000; ++i) {
        expenses.push_back(Value::object({{"id", Value(std::to_string(1700000000000LL + i))},
                                          {"category", "Production"},
                                          {"description", Value("Expense " + std::to_string(i))},
                                          {"estimated", i * 10},
                                          {"actual", i * 9},
                                          {"notes", ""}}));
    }
    auto store = storeWith("budget", Value(std::move(expenses)));
    QElapsedTimer opening;
    opening.start();
    rq::views::BudgetView view(*store);
    view.resize(1280, 800);
    view.show();
    waitFor([&] { return view.isVisible(); });
    paintNow();
    state.counters["open_ms"] = double(opening.nsecsElapsed()) / 1e6;
    QLineEdit *field = view.findChild<rq::views::RowsInSight *>(QStringLiteral("budgetRows"))
                           ->rowAt(0)
                           ->findChild<QLineEdit *>(QStringLiteral("estimated"));
    field->setFocus();
    field->end(false);

    std::vector<double> samples;
    bool typed = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_7);
        paintNow();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        typed = !typed;
    }
    setPercentiles(state, samples, "");
}
BENCHMARK(BM_BudgetKeystroke)->Iterations(200)->Unit(benchmark::kMillisecond);

// A JPEG of about two megabytes.
QByteArray twoMegabyteJpeg()
{
    return rq::bench::noiseJpeg(2200, 1650, 11);
}

// 200 pictures, each its own copy of a two-megabyte photo.
const Value &bigBoard()
{
    static const Value board = [] {
        const std::string url = rq::core::makeDataUrl("image/jpeg", twoMegabyteJpeg());
        rq::core::Array images;
        for (int i = 0; i < 200; ++i) {
            images.push_back(Value::object({{"id", Value(std::to_string(1700000000000LL + i) + "0.5")},
                                            {"url", Value(std::string(url))},
                                            {"caption", "Inspiration"}}));
        }
        return Value(std::move(images));
    }();
    return board;
}

rq::views::MoodPictures &picturesOf(rq::views::MoodBoardView &view)
{
    return *view.findChild<rq::views::MoodPictures *>(QStringLiteral("moodPictures"));
}

// The cards on screen ask for their pictures when they are first painted; they show them once no
// decode is pending and the board has painted again.
bool cardsOnScreenShowPictures(rq::views::MoodBoardView &view)
{
    rq::views::MoodPictures &pictures = picturesOf(view);
    return pictures.decodeCount() > 0 && pictures.pendingCount() == 0;
}

// From making the view to every card on screen showing its picture.
void BM_MoodBoardShow(benchmark::State &state)
{
    const Value &board = bigBoard();
    state.counters["image_mb"] = double(board.at(0)["url"].toStdString().size()) * 3 / 4 / 1e6;
    for (auto _ : state) {
        auto store = storeWith("moodboard", board);
        QElapsedTimer timer;
        timer.start();
        rq::views::MoodBoardView view(*store);
        view.resize(1280, 800);
        view.show();
        paintNow();
        waitFor([&] { return cardsOnScreenShowPictures(view); });
        paintNow();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["decodes_to_show"] = picturesOf(view).decodeCount();
    }
}
BENCHMARK(BM_MoodBoardShow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the window's repaints (Qt paints a window when it handles that window's update
// request) and notes when the latest one began.
class RepaintCounter : public QObject
{
public:
    explicit RepaintCounter(QWidget *window) { window->installEventFilter(this); }
    int repaints = 0;
    QElapsedTimer latest;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++repaints;
            latest.start();
        }
        return false;
    }
};

// Scrolls a board through and back at 40 px a frame, one frame every 16.7 ms as a display
// refreshes: each frame's time runs from the scroll reaching the event loop to the end of the
// repaint that shows it. Between frames the loop sleeps until events come (finished decodes
// arrive there); a repaint they cause counts as a frame too.
std::vector<double> scrollFrames(rq::views::MoodBoardView &view, RepaintCounter &counter)
{
    QScrollBar *bar = view.findChild<QScrollArea *>()->verticalScrollBar();
    std::vector<double> frames;
    std::vector<int> path;
    for (int y = 40; y <= bar->maximum(); y += 40)
        path.push_back(y);
    for (int y = bar->maximum() - 40; y >= 0; y -= 40)
        path.push_back(y);
    for (int y : path) {
        QElapsedTimer frame;
        frame.start();
        const int before = counter.repaints;
        QTimer::singleShot(0, bar, [bar, y] { bar->setValue(y); });
        while (counter.repaints == before && frame.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        bool nextFrame = false;
        QTimer::singleShot(std::max<qint64>(0, 16'700'000 - frame.nsecsElapsed()) / 1'000'000, Qt::PreciseTimer, bar,
                           [&nextFrame] { nextFrame = true; });
        while (!nextFrame) {
            const int repaintsBefore = counter.repaints;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (counter.repaints != repaintsBefore)
                frames.push_back(double(counter.latest.nsecsElapsed()) / 1e6);
        }
    }
    return frames;
}

void reportFrames(benchmark::State &state, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    state.counters["p95.figure"] = frames[frames.size() * 95 / 100];
    state.counters["p95.goal"] = 16;
    state.counters["max.figure"] = frames.back();
    state.counters["max.goal"] = 50;
    state.counters["median"] = frames[frames.size() / 2];
    state.counters["frames"] = double(frames.size());
    state.SetLabel("ms");
}

// The first scroll: the board has just opened, its first screen is shown and the user scrolls
// at once, through pictures that are still being decoded.
void BM_MoodBoardScroll_FirstTime(benchmark::State &state)
{
    auto store = storeWith("moodboard", bigBoard());
    std::vector<double> frames;
    for (auto _ : state) {
        rq::views::MoodBoardView view(*store);
        RepaintCounter counter(&view);
        view.resize(1280, 800);
        view.show();
        waitFor([&] { return counter.repaints > 0; });
        frames = scrollFrames(view, counter);
        state.counters["decodes"] = picturesOf(view).decodeCount();
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_MoodBoardScroll_FirstTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// Scrolling a board whose pictures have all been shown once.
void BM_MoodBoardScroll(benchmark::State &state)
{
    auto store = storeWith("moodboard", bigBoard());
    rq::views::MoodBoardView view(*store);
    RepaintCounter counter(&view);
    view.resize(1280, 800);
    view.show();
    waitFor([&] { return counter.repaints > 0; });
    (void)scrollFrames(view, counter);
    waitFor([&] { return picturesOf(view).pendingCount() == 0; });
    std::vector<double> frames;
    for (auto _ : state)
        frames = scrollFrames(view, counter);
    reportFrames(state, frames);
    state.counters["decodes"] = picturesOf(view).decodeCount();
}
BENCHMARK(BM_MoodBoardScroll)->Iterations(1)->Unit(benchmark::kMillisecond);

// A host that reads files on a worker, as the real one does, and picks one given file.
class UploadHost : public rq::platform::BridgeTransport
{
public:
    explicit UploadHost(QString path) : m_path(std::move(path)) { rq::platform::installBridgeTransport(this); }
    ~UploadHost() override { rq::platform::installBridgeTransport(nullptr); }

    void post(rq::platform::BridgeRequest request, rq::platform::AnswerCallback settle) override
    {
        using rq::platform::BridgeAnswer;
        namespace Command = rq::platform::Command;
        if (request.command == Command::readFileBytes) {
            const QString path = request.arguments["path"].toQString();
            auto answer = std::make_shared<rq::platform::AnswerCallback>(std::move(settle));
            (void)QtConcurrent::run([path, answer] {
                QFile file(path);
                QByteArray bytes;
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.readAll();
                QMetaObject::invokeMethod(qApp, [answer, bytes = std::move(bytes)]() mutable {
                    (*answer)(BridgeAnswer::fromBytes(std::move(bytes)));
                });
            });
            return;
        }
        BridgeAnswer answer = BridgeAnswer::fromJson(Value(nullptr));
        if (request.command == Command::showOpenDialog)
            answer = BridgeAnswer::fromJson(Value(m_path));
        QTimer::singleShot(0, [settle = std::move(settle), answer = std::move(answer)]() mutable { settle(std::move(answer)); });
    }

private:
    QString m_path;
};

long residentKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    }
    return 0;
}

// Uploading a 200 MB document: the longest pause of the GUI thread while it runs, and the extra
// memory at the peak against the file's size.
void BM_DocumentUpload200MB(benchmark::State &state)
{
    constexpr qint64 size = 200LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Research.pdf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        QRandomGenerator random(3);
        for (int i = 0; i < 200; ++i) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    UploadHost host(path);
    for (auto _ : state) {
        auto store = storeWith("documents", Value::emptyArray());
        rq::views::DocumentsView view(*store);
        view.resize(1280, 800);
        view.show();
        paintNow();

        // Start the peak count afresh (Linux: writing 5 to clear_refs resets VmHWM).
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = residentKb("VmRSS:");

        QElapsedTimer gap;
        double longestPauseMs = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestPauseMs = std::max(longestPauseMs, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        QElapsedTimer timer;
        timer.start();
        gap.start();
        ticker.start();
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("uploadDocument")), Qt::LeftButton);
        waitFor([&] { return store->state().projectData["documents"].size() == 1; }, 120000);
        paintNow();
        ticker.stop();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        const long peak = residentKb("VmHWM:");
        state.counters["longest_gui_pause_ms"] = longestPauseMs;
        state.counters["extra_memory_x_file"] = double(peak - before) * 1024 / double(size);
        state.counters["stored_size_mb"] = store->state().projectData["documents"].at(0)["size"].toNumber() / 1e6;
    }
}
BENCHMARK(BM_DocumentUpload200MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

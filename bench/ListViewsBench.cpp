// Typing and showing in the production lists with hundreds of records that carry large photos.
#include "bench/BenchImages.h"
#include "ui/core/Base64.h"
#include "ui/store/AppStore.h"
#include "ui/views/CharactersView.h"
#include "ui/views/ListPane.h"
#include "ui/views/PhotoCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using rq::core::Value;

// A JPEG of about one megabyte.
QByteArray megabyteJpeg()
{
    // Each call encodes a fresh image; bigCast calls it only once, so every photo holds the same
    // bytes.
    return rq::bench::noiseJpeg(900, 900, 7);
}

// 500 characters, each with its own copy of a one-megabyte photo.
const Value &bigCast()
{
    // Built on the first call only, so both benchmarks share one cast and its encoding stays out
    // of their timings.
    static const Value cast = [] {
        const QByteArray jpeg = megabyteJpeg();
        const std::string url = rq::core::makeDataUrl("image/jpeg", jpeg);
        rq::core::Array characters;
        // Ids run from 1700000000000 to 1700000000499; the keystroke benchmark selects the first.
        for (int i = 0; i < 500; ++i) {
            characters.push_back(Value::object({{"id", Value(std::to_string(1700000000000LL + i))},
                                                {"name", Value("Character " + std::to_string(i))},
                                                {"role", "Extra"},
                                                {"age", ""},
                                                {"description", ""},
                                                {"notes", ""},
                                                {"photoDataUrl", Value(std::string(url))}}));
        }
        return Value(std::move(characters));
    }();
    return cast;
}

std::unique_ptr<rq::store::AppStore> storeWithBigCast()
{
    return std::make_unique<rq::store::AppStore>(Value::object({{"metadata", Value::emptyObject()}, {"characters", bigCast()}}),
                                                 Value::emptyObject(), [](const Value &) {});
}

// nth_element reorders the caller's vector; with 200 samples the reported value is the element at
// index 100, the upper middle. An empty vector sets no counter.
void setMedianCounter(benchmark::State &state, std::vector<double> &samplesMs)
{
    if (samplesMs.empty())
        return;
    std::nth_element(samplesMs.begin(), samplesMs.begin() + samplesMs.size() / 2, samplesMs.end());
    state.counters["median_ms"] = samplesMs[samplesMs.size() / 2];
}

// One key press in a character's notes: the store update and the repaint of the view.
void BM_CharacterNotesKeystroke(benchmark::State &state)
{
    auto store = storeWithBigCast();
    rq::views::CharactersView view(*store);
    view.resize(1200, 800);
    view.show();
    // Selecting, processing events and repainting before the loop keeps the first paint and the
    // layout out of the samples.
    view.select(QStringLiteral("1700000000000"));
    QApplication::processEvents();
    view.repaint();
    QPlainTextEdit *notes = nullptr;
    // Finds the notes field by its accessible name; if several match, the last one found is used.
    for (auto *area : view.findChildren<QPlainTextEdit *>()) {
        if (area->accessibleName() == QStringLiteral("Story Arc & Notes"))
            notes = area;
    }
    notes->setFocus();

    std::vector<double> samples;
    std::vector<double> typed;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        // A key click is delivered synchronously, so the time taken just after it covers only the
        // store update.
        QTest::keyClick(notes, Qt::Key_A);
        typed.push_back(timer.nsecsElapsed() / 1e6);
        // Paints what the keystroke left dirty: the notes field and the changed row.
        QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        samples.push_back(ms);
        // With UseManualTime the reported time is this value, in seconds, instead of the wall time
        // of the loop.
        state.SetIterationTime(ms / 1e3);
    }
    setMedianCounter(state, samples);
    // Median of the store-only times, picked the same way as in setMedianCounter, without its
    // empty check.
    std::nth_element(typed.begin(), typed.begin() + typed.size() / 2, typed.end());
    state.counters["median_store_ms"] = typed[typed.size() / 2];
    // Reads the shared cache's decode count at the end of the run, so decodes from the setup are
    // included.
    state.counters["decodes"] = rq::views::PhotoCache::shared()->decodeCount();
}
BENCHMARK(BM_CharacterNotesKeystroke)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Showing the characters view for the same project, from nothing to its first full paint.
void BM_ShowCharactersView(benchmark::State &state)
{
    auto store = storeWithBigCast();
    std::vector<double> samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        // The view is built inside the timed span, so each sample includes constructing it.
        auto view = std::make_unique<rq::views::CharactersView>(*store);
        view->resize(1200, 800);
        view->show();
        QApplication::processEvents();
        view->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        // Deleting the view and draining its events happen after the sample is taken, so the
        // teardown is not timed and the next iteration starts with no events pending.
        view.reset();
        QApplication::processEvents();
    }
    setMedianCounter(state, samples);
}
BENCHMARK(BM_ShowCharactersView)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

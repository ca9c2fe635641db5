// The script editor with a 300-page script (about 6,950 blocks): opening the script view, one typed
// character from the key press through the store update to the next paint, and the editor's memory.
#include "bench/BenchScript.h"
#include "ui/core/Value.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <memory>

using rq::core::Array;
using rq::core::Value;

namespace {

using rq::bench::longScript;

std::unique_ptr<rq::store::AppStore> storeWith(const Value &script)
{
    return std::make_unique<rq::store::AppStore>(rq::project::defaultProjectData().with("scriptContent", script),
                                                 Value::emptyObject(), [](const Value &) {});
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The shell shows a view inside its scrolling content area.
std::unique_ptr<QScrollArea> contentArea(rq::editor::ScriptView *view)
{
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->setWidget(view);
    area->resize(1100, 900);
    area->show();
    return area;
}

void BM_ScriptViewOpenLongScript(benchmark::State &state)
{
    const Value script = longScript(rq::bench::blocksOf300Pages);
    for (auto _ : state) {
        auto store = storeWith(script);
        auto area = contentArea(new rq::editor::ScriptView(*store));
        area->repaint();
        state.PauseTiming();
        area.reset();
        store.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptViewOpenLongScript)->Unit(benchmark::kMillisecond)->Iterations(5);

// One typed character: the key press, the change report, the store's update and the next paint.
// Each repetition times one key; the median over the repetitions is the figure to read.
struct TypingFixture
{
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<QScrollArea> area;
    rq::editor::ScriptView *view = nullptr;
    double megabytes = 0;
};

TypingFixture &typingFixture()
{
    // Kept until the process ends: the widgets must not outlive the application object.
    static TypingFixture &fixture = *[] {
        auto *made = new TypingFixture;
        TypingFixture &f = *made;
        f.store = storeWith(longScript(rq::bench::blocksOf300Pages));
        const double before = residentMegabytes();
        f.view = new rq::editor::ScriptView(*f.store);
        f.area = contentArea(f.view);
        QApplication::processEvents();
        auto *editor = f.view->editor();
        QTextCursor cursor(editor->document()->findBlockByNumber(4500));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
        editor->viewport()->repaint();
        QApplication::processEvents();
        f.megabytes = residentMegabytes() - before;
        return made;
    }();
    return fixture;
}

void BM_ScriptViewTypeCharacterLongScript(benchmark::State &state)
{
    TypingFixture &f = typingFixture();
    auto *editor = f.view->editor();
    QApplication::processEvents(); // what the last key left for later, outside the timing
    QElapsedTimer clock;
    qint64 keyNs = 0;
    for (auto _ : state) {
        clock.start();
        QTest::keyClick(editor, Qt::Key_A);
        keyNs = clock.nsecsElapsed();
        editor->viewport()->repaint();
    }
    state.counters["editorMB"] = f.megabytes;
    state.counters["keyToReportMs"] = double(keyNs) / 1e6;
}
BENCHMARK(BM_ScriptViewTypeCharacterLongScript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true);

// The editor alone, without the page layout and the other layers of the script view: as tall as
// its text inside a scrolling area, as the script view shows it.
struct AloneFixture
{
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<QScrollArea> area;
    rq::editor::ScriptEditor *editor = nullptr;
};

AloneFixture &aloneFixture()
{
    static AloneFixture &fixture = *[] {
        auto *f = new AloneFixture;
        f->store = storeWith(longScript(rq::bench::blocksOf300Pages));
        rq::store::AppStore *store = f->store.get();
        f->editor = new rq::editor::ScriptEditor(store->state().projectData["scriptContent"],
                                                 [store](const Value &doc) { store->updateScriptContent(doc); });
        f->editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->area = std::make_unique<QScrollArea>();
        f->area->setWidgetResizable(true);
        f->area->setWidget(f->editor);
        f->area->resize(1100, 900);
        f->area->show();
        f->editor->setFixedHeight(int(f->editor->document()->documentLayout()->documentSize().height()) + 10);
        QApplication::processEvents();
        QTextCursor cursor(f->editor->document()->findBlockByNumber(4500));
        cursor.movePosition(QTextCursor::EndOfBlock);
        f->editor->setTextCursor(cursor);
        QApplication::processEvents();
        return f;
    }();
    return fixture;
}

void BM_ScriptEditorAloneTypeCharacterLongScript(benchmark::State &state)
{
    auto *editor = aloneFixture().editor;
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_A);
        editor->viewport()->repaint();
    }
}
BENCHMARK(BM_ScriptEditorAloneTypeCharacterLongScript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true);

void BM_ScriptEditorAloneOpenLongScript(benchmark::State &state)
{
    const Value script = longScript(rq::bench::blocksOf300Pages);
    for (auto _ : state) {
        auto editor = std::make_unique<rq::editor::ScriptEditor>(script);
        editor->resize(1100, 900);
        editor->show();
        editor->viewport()->repaint();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptEditorAloneOpenLongScript)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stored form of the whole script after a change of one block.
void BM_ScriptDocumentToScriptLongScript(benchmark::State &state)
{
    rq::editor::ScriptTextDocument doc;
    doc.loadScript(longScript(rq::bench::blocksOf300Pages));
    (void)doc.toScript();
    QTextCursor cursor(doc.findBlockByNumber(4500));
    for (auto _ : state) {
        state.PauseTiming();
        cursor.insertText(QStringLiteral("a"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.toScript());
    }
}
BENCHMARK(BM_ScriptDocumentToScriptLongScript)->Unit(benchmark::kMicrosecond);

} // namespace

// The paged layout and the name suggestions: a keystroke in the middle of page 1 of a 300-page
// script with the page count worked out after it, the frames until a page added at the end is laid
// out, and the suggestion list for 1,000 records after a keystroke of the query.
#include "ui/core/Value.h"
#include "ui/editor/MentionCandidates.h"
#include "ui/editor/NameSuggestionList.h"
#include "ui/editor/NameSuggestions.h"
#include "ui/editor/PagedLayout.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <memory>

using rq::core::Array;
using rq::core::Value;
using namespace rq::editor;
using namespace rq::script;

namespace {

Value pagedScript(int blocks)
{
    static const char *kinds[] = {"sceneHeading", "action", "character", "dialogue", "transition"};
    static const char *texts[] = {
        "INT. LIGHTHOUSE - NIGHT",
        "Rain hammers the glass while the keeper climbs the spiral stairs, counting every step out loud.",
        "MAYA", "Someone has been keeping the light burning all these years.", "CUT TO:"};
    Array content;
    for (int i = 0; i < blocks; ++i)
        content.push_back(makeNode(kinds[i % 5], {}, Value::array({makeText(texts[i % 5])})));
    content.push_back(makeNode("paragraph"));
    return makeNode("doc", {}, Value(std::move(content)));
}

Value records(int count)
{
    Array characters;
    for (int i = 0; i < count; ++i)
        characters.push_back(Value::object({{"id", "c" + std::to_string(i)}, {"name", "Name " + std::to_string(i)}}));
    return rq::project::defaultProjectData().with("characters", Value(std::move(characters)));
}

struct PagedView
{
    explicit PagedView(int pagesWanted)
        : store(rq::project::defaultProjectData().with("scriptContent", pagedScript(pagesWanted * 17)),
                Value::emptyObject(), [](const Value &) {}),
          view(store)
    {
        pages = view.editor()->findChild<PagedLayout *>();
        QCoreApplication::processEvents();
    }
    rq::store::AppStore store;
    ScriptView view;
    PagedLayout *pages = nullptr;
};

// One character typed into the middle of page 1 and taken out again; the page count is worked out
// after each step as always.
void BM_TypeInPage1Of300(benchmark::State &state)
{
    PagedView v(300);
    ScriptEditor *editor = v.view.editor();
    state.counters["pages"] = v.pages->pageCount();
    QTextCursor c(editor->document()->findBlockByNumber(12));
    c.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(c);
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(editor, add ? Qt::Key_A : Qt::Key_Backspace);
        benchmark::DoNotOptimize(v.pages->neededPageCount());
        add = !add;
    }
}
BENCHMARK(BM_TypeInPage1Of300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 300-page script whose last page is full: Enter adds a page, and the display frames (turns of the
// event loop) until the furniture shows it are counted; Backspace takes the page away again.
void BM_PageAddedSettlesAt300(benchmark::State &state)
{
    PagedView v(300);
    ScriptEditor *editor = v.view.editor();
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    while (v.pages->neededPageCount() == v.pages->pageCount())
        QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    const int before = v.pages->pageCount();
    int maxFrames = 0;
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_Return);
        int frames = 0;
        while (v.pages->pageCount() == before && frames < 100) {
            QCoreApplication::processEvents();
            ++frames;
        }
        maxFrames = std::max(maxFrames, frames);
        QTest::keyClick(editor, Qt::Key_Backspace);
        while (v.pages->pageCount() != before && frames < 200) {
            QCoreApplication::processEvents();
            ++frames;
        }
    }
    state.counters["frames_to_settle"] = maxFrames;
}
BENCHMARK(BM_PageAddedSettlesAt300)->Unit(benchmark::kMillisecond);

// The candidates for 1,000 records and the list shown for them.
void BM_SuggestionListFor1000Records(benchmark::State &state)
{
    const Value project = records(1000);
    NameSuggestionList list;
    const QString queries[] = {QStringLiteral("n"), QStringLiteral("na"), QStringLiteral("nam"),
                               QStringLiteral("name 9"), QStringLiteral("name 99")};
    int i = 0;
    for (auto _ : state) {
        list.setItems(findMentionCandidates(project, queries[i++ % 5]));
        benchmark::DoNotOptimize(list.items().size());
    }
}
BENCHMARK(BM_SuggestionListFor1000Records)->Unit(benchmark::kMicrosecond);

// A keystroke of the query in the editor with 1,000 records: the step, the trigger, the candidates
// and the list.
void BM_QueryKeystrokeWith1000Records(benchmark::State &state)
{
    rq::store::AppStore store(records(1000).with("scriptContent", pagedScript(5)), Value::emptyObject(),
                              [](const Value &) {});
    ScriptView view(store);
    ScriptEditor *editor = view.editor();
    QTextCursor c(editor->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(c);
    QTest::keyClicks(editor, QStringLiteral(" @"));
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(editor, add ? Qt::Key_N : Qt::Key_Backspace);
        add = !add;
    }
    state.counters["active"] = editor->findChild<NameSuggestions *>()->isActive();
}
BENCHMARK(BM_QueryKeystrokeWith1000Records)->Unit(benchmark::kMillisecond);

} // namespace

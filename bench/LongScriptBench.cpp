// Long scripts and large pastes in the script view, each beside a plain text editor holding the same
// text: the first opening of the script view and one keystroke at 30, 300 and 1,000 pages, and a paste
// of 300 KB, 1 MB and 10 MB of Latin and of mixed-script text. Every figure runs from the event that
// starts the work, through the event loop, to the end of the paint that shows it.
#include "bench/BenchScript.h"
#include "tests/support/PasteText.h"
#include "ui/core/Value.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/editor/SpellChecker.h"
#include "ui/editor/TitlePage.h"
#include "ui/project/ProjectRecord.h"
#include "ui/script/ScriptDocument.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using rq::core::Value;

namespace {

constexpr int smallestPages = 30;

Value scriptOfPages(int pages)
{
    return rq::bench::longScript(pages * rq::bench::blocksOf300Pages / 300);
}

std::unique_ptr<rq::store::AppStore> storeWith(const Value &script)
{
    return std::make_unique<rq::store::AppStore>(rq::project::defaultProjectData().with("scriptContent", script),
                                                 Value::emptyObject(), [](const Value &) {});
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Watches the paints of the application's widgets and notes the end of the first one wanted.
class PaintWatcher : public QObject
{
public:
    using Wanted = std::function<bool(QWidget *, const QPaintEvent *)>;
    PaintWatcher(const QElapsedTimer &clock, Wanted wanted) : m_clock(clock), m_wanted(std::move(wanted))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_endedAt >= 0; }
    double endedAtMs() const { return double(m_endedAt) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_inPaint || seen() || event->type() != QEvent::Paint || !watched->isWidgetType()
            || !m_wanted(static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)))
            return false;
        m_inPaint = true;
        QCoreApplication::sendEvent(watched, event);
        m_inPaint = false;
        m_endedAt = m_clock.nsecsElapsed();
        return true;
    }

private:
    const QElapsedTimer &m_clock;
    Wanted m_wanted;
    qint64 m_endedAt = -1;
    bool m_inPaint = false;
};

// Turns the event loop until `done`, and gives the longest time one turn took (the window's longest
// stretch without an answer), in milliseconds.
double turnUntil(const std::function<bool()> &done, double limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0;
    while (!done() && clock.elapsed() < limitMs) {
        const qint64 before = clock.nsecsElapsed();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, clock.nsecsElapsed() - before);
    }
    return double(longest) / 1e6;
}

// Lets whatever the last step left for later run out, untimed.
void idle(int ms = 60)
{
    QTest::qWait(ms);
}

// The shell's content area around a view.
std::unique_ptr<QScrollArea> contentArea(QWidget *view)
{
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->setWidget(view);
    area->resize(1100, 900);
    return area;
}

// ---- Opening -----------------------------------------------------------------------------------

// The script view of `script` made and shown, until its editor's first paint has ended.
double openScriptViewMs(const Value &script)
{
    auto store = storeWith(script);
    QElapsedTimer clock;
    clock.start();
    // The title page stands first in the view: its paint shows the opened view.
    PaintWatcher watcher(clock, [](QWidget *w, const QPaintEvent *) { return qobject_cast<rq::editor::TitlePage *>(w); });
    auto *view = new rq::editor::ScriptView(*store);
    auto area = contentArea(view);
    area->show();
    turnUntil([&] { return watcher.seen(); });
    const double ms = watcher.endedAtMs();
    area.reset();
    idle(20);
    return ms;
}

// The anchor: a plain text editor given the same text and shown, until its first paint has ended.
double openPlainEditorMs(const QString &text, const QFont &font)
{
    QElapsedTimer clock;
    clock.start();
    PaintWatcher watcher(clock, [](QWidget *w, const QPaintEvent *) {
        return qobject_cast<QTextEdit *>(w ? w->parentWidget() : nullptr) != nullptr;
    });
    auto edit = std::make_unique<QTextEdit>();
    edit->setFont(font);
    edit->setPlainText(text);
    edit->resize(1100, 900);
    edit->show();
    turnUntil([&] { return watcher.seen(); });
    const double ms = watcher.endedAtMs();
    edit.reset();
    idle(20);
    return ms;
}

QFont scriptFont()
{
    static const QFont font = [] {
        auto store = storeWith(scriptOfPages(1));
        rq::editor::ScriptView view(*store);
        return view.editor()->document()->defaultFont();
    }();
    return font;
}

// The program's window is up before the script view first opens: a window with one line of text.
void showAWindowFirst()
{
    static QLabel *label = [] {
        auto *made = new QLabel(QStringLiteral("ReelQuill"));
        made->show();
        (void)QTest::qWaitForWindowExposed(made);
        return made;
    }();
    (void)label;
    rq::editor::waitForSpellingDictionary();
}

void reportAgainstPlain(benchmark::State &state, const char *prefix, double figure, double plain, double factor)
{
    const std::string p = prefix;
    state.counters[p + "figure"] = figure;
    state.counters[p + "anchor"] = plain;
    state.counters[p + "goal"] = factor * plain;
}

// The first opening in a fresh process, then the first start of the plain editor with the same text.
void BM_LongScriptOpen_FirstTime(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const Value script = scriptOfPages(pages);
    const QString text = rq::script::scriptPlainText(script);
    showAWindowFirst();
    double figure = 0;
    double plain = 0;
    for (auto _ : state) {
        figure = openScriptViewMs(script);
        plain = openPlainEditorMs(text, scriptFont());
        state.SetIterationTime(figure / 1e3);
    }
    state.counters["pages"] = pages;
    reportAgainstPlain(state, "", figure, plain, 3);
    state.SetLabel("ms");
}
BENCHMARK(BM_LongScriptOpen_FirstTime)->Arg(30)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same once both have been opened before: the median of the openings, taken by turns.
void BM_LongScriptOpen(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const Value script = scriptOfPages(pages);
    const QString text = rq::script::scriptPlainText(script);
    showAWindowFirst();
    (void)openScriptViewMs(script);
    (void)openPlainEditorMs(text, scriptFont());
    std::vector<double> figures, plains;
    for (auto _ : state) {
        plains.push_back(openPlainEditorMs(text, scriptFont()));
        figures.push_back(openScriptViewMs(script));
        state.SetIterationTime(figures.back() / 1e3);
    }
    state.counters["pages"] = pages;
    reportAgainstPlain(state, "", median(figures), median(plains), 3);
    state.SetLabel("ms");
}
BENCHMARK(BM_LongScriptOpen)->Arg(30)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Typing ------------------------------------------------------------------------------------

void postKey(QWidget *target, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// One character typed into `editor`, until the end of the first paint of its viewport; taken out
// again, untimed, so that every key meets the same line.
double typeOneCharacter(QTextEdit *editor)
{
    idle(30);
    QElapsedTimer clock;
    clock.start();
    QWidget *viewport = editor->viewport();
    PaintWatcher watcher(clock, [viewport](QWidget *w, const QPaintEvent *) { return w == viewport; });
    postKey(editor, Qt::Key_A, QStringLiteral("a"));
    turnUntil([&] { return watcher.seen(); }, 10000);
    const double ms = watcher.endedAtMs();
    postKey(editor, Qt::Key_Backspace, QString());
    QCoreApplication::processEvents();
    return ms;
}

void putCaretInSight(QTextEdit *editor, int blockNumber)
{
    editor->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(editor->window());
    editor->setFocus();
    QTextCursor cursor(editor->document()->findBlockByNumber(blockNumber));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    idle(100);
}

// A plain text editor with the same text, its caret at the same line, for typing beside the script.
struct PlainEditor
{
    PlainEditor(const QString &text, int blockNumber)
    {
        edit.setFont(scriptFont());
        edit.setPlainText(text);
        edit.resize(1100, 900);
        edit.show();
        (void)QTest::qWaitForWindowExposed(&edit);
        putCaretInSight(&edit, blockNumber);
    }
    QTextEdit edit;
};

// One character typed in the middle of the script: the first key after opening, and the median of
// the keys after it, by turns with the plain editor.
void BM_LongScriptKeystroke(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const Value script = scriptOfPages(pages);
    const int middle = int(script["content"].size()) / 2 / 9 * 9 + 3; // a dialogue line
    showAWindowFirst();
    auto store = storeWith(script);
    auto *view = new rq::editor::ScriptView(*store);
    auto area = contentArea(view);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get());
    rq::editor::ScriptEditor *editor = view->editor();
    putCaretInSight(editor, middle);
    const double firstKey = typeOneCharacter(editor);
    // The plain editor holds the script's plain text, whose lines are the blocks and blank lines.
    PlainEditor plain(rq::script::scriptPlainText(script), 2 * middle);
    const double firstPlainKey = typeOneCharacter(&plain.edit);
    std::vector<double> figures, plains;
    for (auto _ : state) {
        plains.push_back(typeOneCharacter(&plain.edit));
        putCaretInSight(editor, middle);
        figures.push_back(typeOneCharacter(editor));
        state.SetIterationTime(figures.back() / 1e3);
    }
    state.counters["pages"] = pages;
    reportAgainstPlain(state, "", median(figures), median(plains), 1.5);
    reportAgainstPlain(state, "first.", firstKey, firstPlainKey, 1.5);
    state.SetLabel("ms");
}
BENCHMARK(BM_LongScriptKeystroke)->Arg(30)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// ---- Pasting -----------------------------------------------------------------------------------

using rq::testing::pasteText;

struct PasteFigures
{
    double shownMs = 0;   // Ctrl+V until the paint of the editor after the text is in
    double stallMs = 0;   // the longest turn of the event loop meanwhile
    double typeEndMs = 0; // a keystroke at the end of the pasted text afterwards
    double typeInsideMs = 0; // a keystroke in the middle of the pasted text
};

// A paste into the action line of a short script, with the text on the clipboard.
PasteFigures pasteIntoScript(const QString &text)
{
    auto store = storeWith(rq::bench::longScript(9));
    auto *view = new rq::editor::ScriptView(*store);
    auto area = contentArea(view);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get());
    rq::editor::ScriptEditor *editor = view->editor();
    putCaretInSight(editor, 1);
    QApplication::clipboard()->setText(text);
    const int before = editor->document()->characterCount();
    PasteFigures figures;
    QElapsedTimer clock;
    clock.start();
    QWidget *viewport = editor->viewport();
    PaintWatcher watcher(clock, [&](QWidget *w, const QPaintEvent *) {
        return w == viewport && editor->document()->characterCount() > before;
    });
    postKey(editor, Qt::Key_V, QString(), Qt::ControlModifier);
    figures.stallMs = turnUntil([&] { return watcher.seen(); });
    figures.shownMs = watcher.endedAtMs();
    figures.stallMs = std::max(figures.stallMs, turnUntil([] { return false; }, 300));
    figures.typeEndMs = typeOneCharacter(editor);
    QTextCursor inside = editor->textCursor();
    inside.setPosition(inside.block().position() + inside.block().length() / 2);
    editor->setTextCursor(inside);
    idle(100);
    figures.typeInsideMs = typeOneCharacter(editor);
    area.reset();
    idle(50);
    return figures;
}

// Latin text and mixed-script text of the same size; the figure is the mixed paste, its anchor the
// Latin one. Typing afterwards is measured against a keystroke in the short script before the paste.
void BM_PasteIntoScript(benchmark::State &state)
{
    const qsizetype bytes = state.range(0) * 1024;
    const QString latin = pasteText(bytes, false);
    const QString mixed = pasteText(bytes, true);
    showAWindowFirst();
    double shortKey = 0;
    {
        auto store = storeWith(rq::bench::longScript(9));
        auto *view = new rq::editor::ScriptView(*store);
        auto area = contentArea(view);
        area->show();
        (void)QTest::qWaitForWindowExposed(area.get());
        putCaretInSight(view->editor(), 1);
        std::vector<double> keys;
        for (int i = 0; i < 9; ++i)
            keys.push_back(typeOneCharacter(view->editor()));
        shortKey = median(keys);
    }
    PasteFigures l, m;
    for (auto _ : state) {
        l = pasteIntoScript(latin);
        m = pasteIntoScript(mixed);
        state.SetIterationTime(m.shownMs / 1e3);
    }
    const double sizeLimit = bytes >= 10 * 1024 * 1024 ? 30000 : 1e9;
    state.counters["kB"] = double(bytes / 1024);
    reportAgainstPlain(state, "mixed.", m.shownMs, l.shownMs, 3);
    if (sizeLimit < 1e9)
        state.counters["mixed.goal"] = std::min(3 * l.shownMs, sizeLimit);
    state.counters["latin.figure"] = l.shownMs;
    if (sizeLimit < 1e9)
        state.counters["latin.goal"] = sizeLimit;
    state.counters["stall.figure"] = std::max(l.stallMs, m.stallMs);
    state.counters["stall.goal"] = 250;
    reportAgainstPlain(state, "typeAtEnd.", std::max(l.typeEndMs, m.typeEndMs), shortKey, 1.5);
    reportAgainstPlain(state, "typeInside.", std::max(l.typeInsideMs, m.typeInsideMs), shortKey, 1.5);
    state.SetLabel("ms");
}
BENCHMARK(BM_PasteIntoScript)->Arg(300)->Arg(1024)->Arg(10 * 1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

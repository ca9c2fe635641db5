// Renders the script view of a 1,000-page script and of large pastes into PNGs, to look at them:
//   editor_long_screenshot OUT_PREFIX
// OUT_PREFIX-open.png: right after opening; -middle.png: a line typed in the middle; -paste-N.png:
// the view after pasting N kilobytes of mixed-script text into a short script.
#include "bench/BenchScript.h"
#include "tests/support/PasteText.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>

namespace {

// Owns everything a shown script view needs. store is declared first, so it is built before the
// view that is given it. It is also destroyed after the scroll area, which owns the view through
// setWidget.
struct Window
{
    explicit Window(const rq::core::Value &script)
        : store(rq::project::defaultProjectData().with("scriptContent", script), rq::core::Value::emptyObject(),
                [](const rq::core::Value &) {})
    {
        area.setWidgetResizable(true);
        view = new rq::editor::ScriptView(store);
        area.setWidget(view);
        area.resize(1100, 900);
        area.show();
        // The window must be exposed before it is activated and the editor focused, so that later
        // key clicks and Ctrl+V reach a shown, focused editor.
        QTest::qWaitForWindowExposed(&area);
        area.activateWindow();
        view->editor()->setFocus();
    }
    void caretAt(int blockNumber)
    {
        QTextCursor c(view->editor()->document()->findBlockByNumber(blockNumber));
        c.movePosition(QTextCursor::EndOfBlock);
        view->editor()->setTextCursor(c);
    }
    rq::store::AppStore store;
    QScrollArea area;
    rq::editor::ScriptView *view = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    const QString prefix = app.arguments().at(1);
    bool ok = true;
    {
        // Scales the block count for 300 pages up to 1000 pages; multiplying before dividing keeps
        // the integer division from cutting off the per-page count first.
        Window w(rq::bench::longScript(1000 * rq::bench::blocksOf300Pages / 300));
        // The short wait lets the event loop paint the opened view before it is grabbed.
        QTest::qWait(50);
        ok &= w.area.grab().save(prefix + QStringLiteral("-open.png"));
        w.caretAt(11583);
        QTest::keyClicks(w.view->editor(), QStringLiteral(" Typed in the middle."));
        // The wait lets the event loop handle the typed line and repaint before the grab.
        QTest::qWait(500);
        ok &= w.area.grab().save(prefix + QStringLiteral("-middle.png"));
    }
    // Each size gets its own window on a short script, so one paste's text does not stay in the
    // next screenshot.
    for (const int kilobytes : {300, 1024, 10240}) {
        Window w(rq::bench::longScript(9));
        w.caretAt(1);
        // pasteText is given a byte count: 300 KB is 307,200 bytes and 10240 KB is 10,485,760
        // bytes.
        QApplication::clipboard()->setText(rq::testing::pasteText(qsizetype(kilobytes) * 1024, true));
        // Ctrl+V is sent to the window rather than the editor, so it reaches the focused editor
        // the way a real shortcut would.
        QTest::keyClick(w.area.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(300);
        // Typing after the paste shows where the caret ended up and that the editor still takes
        // keys.
        QTest::keyClicks(w.view->editor(), QStringLiteral(" END"));
        QTest::qWait(300);
        ok &= w.area.grab().save(prefix + QStringLiteral("-paste-%1.png").arg(kilobytes));
    }
    // Exits with 0 only if every PNG was saved, and 1 otherwise; a missing OUT_PREFIX has already
    // returned 2.
    return ok ? 0 : 1;
}

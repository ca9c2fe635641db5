// Renders the script view with the sample scene into a PNG, to look at the screenplay format:
//   editor_screenshot OUT.png [FONT.woff ...]
#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include "tests/support/EventLoopIdle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    for (int i = 2; i < args.size(); ++i)
        QFontDatabase::addApplicationFont(args.at(i));
    rq::store::AppStore store(rq::project::defaultProjectData(), rq::core::Value::emptyObject(),
                              [](const rq::core::Value &) {});
    // The shell shows views inside a scrolling content area.
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *viewWidget = new rq::editor::ScriptView(store);
    area.setWidget(viewWidget);
    auto &view = *viewWidget;
    area.resize(1100, 900);
    area.show();
    QTest::qWaitForWindowExposed(&area);
    // An empty scene heading with the caret in it shows its placeholder.
    QTextCursor cursor(view.editor()->document());
    cursor.movePosition(QTextCursor::End);
    view.editor()->setTextCursor(cursor);
    QTest::keyClick(view.editor(), Qt::Key_Return);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClicks(view.editor(), "cut to:");
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Tab);
    QTest::keyClick(view.editor(), Qt::Key_Return);
    rq::testing::runUntilIdle();
    return area.grab().save(args.at(1)) ? 0 : 1;
}

#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rq::core::Value;
using rq::editor::PagedLayout;
using rq::editor::ScriptEditor;

namespace {

// An action of `lines` lines held apart by line breaks, then the trailing paragraph.
Value actionOfLines(int lines)
{
    std::string content = R"({"type":"text","text":"Line"})";
    for (int i = 1; i < lines; ++i)
        content += R"(,{"type":"hardBreak"},{"type":"text","text":"Line"})";
    return rq::core::parseJson(R"({"type":"doc","content":[{"type":"action","content":[)" + content
                               + R"(]},{"type":"paragraph"}]})");
}

// The real shell in a 1200 x 800 window, showing the script view of a project holding `script`.
class ScriptScrollTest : public ::testing::Test
{
protected:
    void open(const Value &script)
    {
        ASSERT_TRUE(dir.isValid());
        rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        rq::shell::applyTheme(QStringLiteral("light"));
        store = rq::project::createAppStore(rq::platform::keyValueStore());
        app = std::make_unique<rq::shell::App>(*store);
        app->resize(1200, 800);
        app->show();
        store->updateScriptContent(script);
        store->setCurrentView(QStringLiteral("script"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        area = app->findChild<QScrollArea *>(QStringLiteral("contentArea"));
        editor = app->findChild<ScriptEditor *>();
        ASSERT_TRUE(area && editor);
        pages = editor->findChild<PagedLayout *>();
        ASSERT_TRUE(pages);
        ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return pages->pageCount() == pages->neededPageCount(); }));
        QCoreApplication::processEvents();
    }

    QScrollBar *bar() const { return area->verticalScrollBar(); }
    // A rectangle of the editor's viewport in the scroll area's viewport.
    QRect onScreen(const QRect &rect) const
    {
        return QRect(editor->viewport()->mapTo(area->viewport(), rect.topLeft()), rect.size());
    }
    bool isInView(const QRect &rect) const { return area->viewport()->rect().contains(onScreen(rect)); }
    QRect lastPageNumber() const { return pages->pageNumberRect(pages->pageCount() - 1); }
    void focusEditor()
    {
        QApplication::setActiveWindow(app.get());
        editor->setFocus();
        ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return editor->hasFocus(); }));
    }
    void placeCaret(int position)
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
    }

    QTemporaryDir dir;
    rq::testing::FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<rq::shell::App> app;
    QScrollArea *area = nullptr;
    ScriptEditor *editor = nullptr;
    PagedLayout *pages = nullptr;
};

} // namespace

// The view ends with the last sheet: its footer, the 2 px below it and the view's own 40 px.
TEST_F(ScriptScrollTest, AnEmptyScriptScrollsToTheNumberOfItsOnlyPage)
{
    open(rq::core::parseJson(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
    ASSERT_EQ(pages->pageCount(), 1);
    EXPECT_EQ(editor->height(), 1169 + 2);
    const QWidget *content = area->widget();
    const int editorBottom = editor->mapTo(content, QPoint(0, editor->height())).y();
    EXPECT_EQ(content->height(), editorBottom + 40);
    EXPECT_EQ(bar()->maximum(), content->height() - area->viewport()->height());

    EXPECT_FALSE(isInView(lastPageNumber())) << "the title page stands above the script";
    bar()->setValue(bar()->maximum());
    EXPECT_TRUE(isInView(lastPageNumber()));
    EXPECT_TRUE(isInView(QRect(0, 0, editor->width(), editor->height()).adjusted(0, editor->height() - 1, 0, 0)))
        << "the sheet's bottom edge is on the screen";
}

TEST_F(ScriptScrollTest, ALongScriptScrollsToTheWholeLastSheet)
{
    open(actionOfLines(48 * 4 + 10));
    ASSERT_EQ(pages->pageCount(), 5);
    const rq::editor::PageGeometry &g = pages->geometry();
    const QRect lastSheet(0, int(g.pageTop(4)), editor->width(), int(g.pageHeight));
    bar()->setValue(bar()->maximum());
    EXPECT_TRUE(isInView(lastPageNumber()));
    // Below the sheet's last row: the 2 px of the editor and the view's 40 px.
    EXPECT_EQ(onScreen(lastSheet).bottom() + 1 + 2 + 40, area->viewport()->height());
}

TEST_F(ScriptScrollTest, TheWheelOverThePagesScrollsTheView)
{
    open(actionOfLines(48 * 3));
    const QPoint over = editor->viewport()->rect().center();
    auto wheel = [&](int notches) {
        QWheelEvent event(over, editor->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    };
    bar()->setValue(1500); // the first sheet under the pointer
    wheel(1);
    EXPECT_GT(bar()->value(), 1500);
    for (int i = 0; i < 200 && bar()->value() < bar()->maximum(); ++i)
        wheel(3);
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_TRUE(isInView(lastPageNumber()));
    wheel(-2);
    EXPECT_LT(bar()->value(), bar()->maximum());
}

// Page Down scrolls by one screen and the caret keeps its place on it; Page Up goes back.
TEST_F(ScriptScrollTest, PageDownAndPageUpMoveTheCaretAndTheViewByAScreen)
{
    // Four pages, the last line low on the last one.
    open(actionOfLines(48 * 3 + 40));
    focusEditor();
    placeCaret(editor->document()->firstBlock().position() + 2);
    const int screen = bar()->pageStep();
    EXPECT_EQ(screen, area->viewport()->height());
    const int startValue = bar()->value();
    const QRect startCaret = onScreen(editor->cursorRect());
    const int startTop = editor->cursorRect().top();
    ASSERT_TRUE(area->viewport()->rect().contains(startCaret));
    const double line = 19.2;

    QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(bar()->value(), startValue + screen);
    const QRect caret = onScreen(editor->cursorRect());
    EXPECT_NEAR(caret.top(), startCaret.top(), line);
    EXPECT_NEAR(editor->cursorRect().top() - startTop, screen, line) << "one screen down";
    const int afterOne = editor->textCursor().position();
    EXPECT_GT(afterOne, 2 + 30 * 5);
    EXPECT_FALSE(editor->textCursor().hasSelection());

    QTest::keyClick(editor, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(bar()->value(), startValue + 2 * screen);
    EXPECT_EQ(editor->textCursor().anchor(), afterOne);
    EXPECT_GT(editor->textCursor().position(), afterOne);

    QTest::keyClick(editor, Qt::Key_PageUp);
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(bar()->value(), startValue);
    EXPECT_EQ(editor->textCursor().position(), 2);
    EXPECT_FALSE(editor->textCursor().hasSelection());

    // At the end the caret goes to the last line and the view to the last page's foot.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(editor->textCursor().block(), editor->document()->lastBlock());
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_TRUE(isInView(editor->cursorRect()));
    EXPECT_TRUE(isInView(lastPageNumber()));
    // At the start the caret goes to the first line, where it stood across the line.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(editor->textCursor().position(), 2);
    EXPECT_TRUE(isInView(editor->cursorRect()));
}

// Ctrl+End shows the last line and, where the screen holds both, the last page's number below it.
TEST_F(ScriptScrollTest, CtrlEndShowsTheLastLineAndTheLastPageNumber)
{
    const struct Case
    {
        const char *what;
        int lines;
        bool numberFits;
    } cases[] = {
        // 48 lines fill page 1; the trailing paragraph after 40 more stands 183 px above page 2's
        // number.
        {"last line low on its page", 88, true},
        // After 49 lines the paragraph stands at the top of page 2, a whole body above its number.
        {"last line high on its page", 49, false},
    };
    for (const Case &c : cases) {
        open(actionOfLines(c.lines));
        ASSERT_EQ(pages->pageCount(), 2) << c.what;
        focusEditor();
        placeCaret(0);
        bar()->setValue(0);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(editor->textCursor().position(), editor->document()->characterCount() - 1) << c.what;
        EXPECT_TRUE(isInView(editor->cursorRect())) << c.what;
        EXPECT_EQ(isInView(lastPageNumber()), c.numberFits) << c.what;
        if (c.numberFits) {
            EXPECT_EQ(bar()->value(), bar()->maximum()) << c.what;
        }
        app.reset();
        store.reset();
    }
}

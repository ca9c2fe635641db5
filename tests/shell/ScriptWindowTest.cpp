// The script view driven as the window system drives it: every press and key goes to the top-level
// window, which hands it on. The context menu, the suggestion box, the export drop-down and the
// element-type selector are used with the pointer, and the focus leaves the editor by its keys.
#include "ShellFixture.h"

#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/App.h"
#include "ui/shell/RootViewState.h"
#include "ui/store/AppStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::editor::ScriptEditor;
using rq::testing::FakeHost;

namespace {

constexpr const char *twoLines =
    R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"hello there"}]},)"
    R"({"type":"dialogue","content":[{"type":"text","text":"Fine."}]},{"type":"paragraph"}]})";

class ScriptWindowTest : public rq::testing::ShellFixture
{
public:
    // The script view of a new project holding `script` and two characters, the caret in the editor.
    void openScript(const char *script = twoLines)
    {
        showWindow();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        app->lifecycle().startNewProject();
        store->updateProjectData(rq::core::parseJson(
            R"({"characters":[{"id":"1","name":"ANNA"},{"id":"2","name":"BORIS"}]})"));
        store->updateScriptContent(rq::core::parseJson(script));
        store->setCurrentView(QStringLiteral("script"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editor = app->findChild<ScriptEditor *>();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(FakeHost::waitUntil([&] { return editor->isVisible(); }));
        editor->setFocus();
        ASSERT_TRUE(FakeHost::waitUntil([&] { return editor->hasFocus(); }));
    }

    QWindow *window() const { return app->windowHandle(); }
    // A point of a widget, in the window's coordinates.
    QPoint inWindow(const QWidget *widget, QPoint at = {-1, -1}) const
    {
        return widget->mapTo(app.get(), at.x() < 0 ? widget->rect().center() : at);
    }
    // A press and a release of the primary button at a point of the window.
    void clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window(), button, {}, at);
        QTest::mouseRelease(window(), button, {}, at);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
    }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window(), *c);
    }

    // The caret (or selection) in the editor's text, by block and offset.
    void select(int block, int from, int to)
    {
        const int start = editor->document()->findBlockByNumber(block).position();
        QTextCursor c(editor->document());
        c.setPosition(start + from);
        c.setPosition(start + to, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    }
    // A point over the start of a block's text, scrolled into sight, in the window's coordinates.
    QPoint overBlock(int block) const
    {
        QTextCursor c(editor->document()->findBlockByNumber(block));
        const QPoint inViewport = editor->cursorRect(c).center() + QPoint(4, 0);
        auto *area = app->findChild<QScrollArea *>(QStringLiteral("contentArea"));
        const QPoint inArea = editor->viewport()->mapTo(area->widget(), inViewport);
        area->ensureVisible(inArea.x(), inArea.y(), 20, 80);
        return inWindow(editor->viewport(), inViewport);
    }

    QWidget *contextMenu() const { return app->findChild<QWidget *>(QStringLiteral("scriptContextMenu")); }
    QWidget *menuItem(const QString &label) const
    {
        QWidget *menu = contextMenu();
        if (!menu)
            return nullptr;
        for (QWidget *w : menu->findChildren<QWidget *>()) {
            if (w->accessibleName() == label)
                return w;
        }
        return nullptr;
    }
    // A secondary click on the text of a block opens the menu there.
    void openMenuOver(int block)
    {
        clickAt(overBlock(block), Qt::RightButton);
        ASSERT_TRUE(contextMenu() && contextMenu()->isVisible());
    }

    std::string stored() const { return rq::core::writeJson(store->state().projectData["scriptContent"]); }
    QString kindOfBlock(int block) const
    {
        return store->state().projectData["scriptContent"]["content"].at(block)["type"].toQString();
    }

    ScriptEditor *editor = nullptr;
};

// The selection as a pair of positions, to see that a press leaves it alone.
std::pair<int, int> selectionOf(const ScriptEditor *editor)
{
    return {editor->textCursor().anchor(), editor->textCursor().position()};
}

} // namespace

// ---- The context menu ------------------------------------------------------------------------------

TEST_F(ScriptWindowTest, EachFormatEntryActsOnItsPressAndLeavesFocusAndSelection)
{
    openScript();
    const QStringList labels = {"Scene Heading", "Action", "Character", "Dialogue", "Parenthetical", "Transition", "Shot"};
    const QStringList kinds = {"sceneHeading", "action", "character", "dialogue", "parenthetical", "transition", "shot"};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        // Each time on the other line, so that every entry changes its block's kind.
        const int block = int(i % 2);
        select(block, 1, 3);
        const auto before = selectionOf(editor);
        openMenuOver(block);
        QWidget *entry = menuItem(labels[i]);
        ASSERT_TRUE(entry);
        const QPoint at = inWindow(entry);
        QTest::mousePress(window(), Qt::LeftButton, {}, at);
        // The press alone acts, and closes the menu.
        EXPECT_EQ(kindOfBlock(block), kinds[i]);
        EXPECT_FALSE(contextMenu()->isVisible());
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(selectionOf(editor), before);
    }
}

TEST_F(ScriptWindowTest, CopyAndPasteEntriesUnderThePointer)
{
    openScript();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    select(0, 0, 5);
    openMenuOver(0);
    clickAt(inWindow(menuItem("Copy")));
    EXPECT_FALSE(contextMenu()->isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html(), QStringLiteral("<div class=\"action\">hello</div>"));
    EXPECT_EQ(selectionOf(editor), std::make_pair(0, 5));
    EXPECT_TRUE(editor->hasFocus());

    // Copy with nothing selected copies nothing and still closes.
    QGuiApplication::clipboard()->setText(QStringLiteral("world"));
    select(0, 2, 2);
    openMenuOver(0);
    clickAt(inWindow(menuItem("Copy")));
    EXPECT_FALSE(contextMenu()->isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));

    // Paste replaces the selection once the clipboard has answered; the menu stays open until then.
    select(0, 0, 5);
    openMenuOver(0);
    clickAt(inWindow(menuItem("Paste")));
    ASSERT_TRUE(FakeHost::waitUntil([&] { return !contextMenu()->isVisible(); }));
    EXPECT_EQ(rq::core::writeJson(store->state().projectData["scriptContent"]["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"world there"}]})");
    EXPECT_EQ(editor->textCursor().position(), 5);
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(ScriptWindowTest, APressElsewhereClosesTheMenu)
{
    openScript();
    // On a header: the menu closes and the text below it is not touched.
    select(0, 3, 3);
    openMenuOver(0);
    QWidget *menu = contextMenu();
    const std::string before = stored();
    clickAt(inWindow(menu, QPoint(menu->width() / 2, 8)));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(selectionOf(editor), std::make_pair(3, 3));
    EXPECT_EQ(stored(), before);

    // In the text above it: the menu closes and the press places the caret there, as without a menu.
    select(1, 2, 2);
    openMenuOver(1);
    clickAt(overBlock(0));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(editor->textCursor().blockNumber(), 0);
    EXPECT_EQ(stored(), before);
}

TEST_F(ScriptWindowTest, TheMenuStandsWholeInsideTheWindow)
{
    openScript();
    // Just high enough up that the rule for a menu of 300 px leaves it where it was.
    const QPoint at(overBlock(0).x(), app->height() - 300);
    clickAt(at, Qt::RightButton);
    QWidget *menu = contextMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_TRUE(app->rect().contains(menu->geometry())) << menu->geometry().bottom();
    EXPECT_EQ(menu->x(), at.x());
}

// ---- The suggestion box ----------------------------------------------------------------------------

TEST_F(ScriptWindowTest, ASuggestionIsChosenWithThePointerAndAPressOutsideHidesTheBox)
{
    openScript();
    // The suggestion list on screen, and its rows.
    const auto shownList = [&]() -> QWidget * {
        for (QWidget *w : app->findChildren<QWidget *>())
            if (w->property("class").toString() == QLatin1String("mention-dropdown") && w->isVisible())
                return w;
        return nullptr;
    };
    const auto rowsOf = [](QWidget *list) {
        QList<QWidget *> rows;
        for (QWidget *w : list->findChildren<QWidget *>())
            if (w->property("class").toString().contains(QLatin1String("mention-item")) && w->isVisible())
                rows << w;
        return rows;
    };
    select(1, 5, 5);
    type(" @");
    ASSERT_TRUE(FakeHost::waitUntil([&] { return shownList() != nullptr; }));
    EXPECT_EQ(rowsOf(shownList()).size(), 2);

    // A press outside the box, in the text: the box goes and the press places the caret.
    const std::string typed = stored();
    clickAt(overBlock(0));
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_EQ(editor->textCursor().blockNumber(), 0);
    EXPECT_EQ(stored(), typed);

    // A click on a row chooses it; the editor keeps the focus.
    select(1, 7, 7);
    type(" @");
    ASSERT_TRUE(FakeHost::waitUntil([&] { return shownList() != nullptr; }));
    const QList<QWidget *> rows = rowsOf(shownList());
    ASSERT_EQ(rows.size(), 2);
    clickAt(inWindow(rows[1]));
    const Value dialogue = store->state().projectData["scriptContent"]["content"].at(1);
    ASSERT_GE(dialogue["content"].size(), 2u);
    EXPECT_EQ(dialogue["content"].at(1)["attrs"]["label"].toQString(), QStringLiteral("BORIS"));
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_TRUE(editor->hasFocus());
}

// ---- The toolbar's pop-ups ---------------------------------------------------------------------------

TEST_F(ScriptWindowTest, TheExportDropDownsEntriesActOnAClick)
{
    openScript();
    auto *options = app->findChild<QWidget *>(QStringLiteral("exportOptionsButton"));
    ASSERT_TRUE(options);
    clickAt(inWindow(options));
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    EXPECT_TRUE(editor->hasFocus());
    auto *pdf = app->findChild<QWidget *>(QStringLiteral("exportPdfEntry"));
    ASSERT_TRUE(pdf && pdf->isVisible());
    clickAt(inWindow(pdf));
    EXPECT_FALSE(app->rootState().isExportMenuOpen());
    EXPECT_TRUE(app->rootState().isPdfDialogOpen());
    app->rootState().setPdfDialogOpen(false);

    // "Export TXT" starts the export and closes at once.
    clickAt(inWindow(options));
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    host.saveDialogAnswers.enqueue(std::nullopt);
    clickAt(inWindow(app->findChild<QWidget *>(QStringLiteral("exportTxtEntry"))));
    EXPECT_FALSE(app->rootState().isExportMenuOpen());
    ASSERT_TRUE(FakeHost::waitUntil([&] { return host.saveDialogCount == 1; }));

    // A press in the script closes it before the press reaches the text.
    clickAt(inWindow(options));
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    clickAt(overBlock(1));
    EXPECT_FALSE(app->rootState().isExportMenuOpen());
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
}

TEST_F(ScriptWindowTest, TheElementTypeSelectorsListActsOnAClick)
{
    openScript();
    select(0, 2, 2);
    auto *selector = app->findChild<QComboBox *>(QStringLiteral("elementTypeSelect"));
    ASSERT_TRUE(selector && selector->isVisible());
    ASSERT_EQ(selector->currentText(), QStringLiteral("Action"));
    clickAt(inWindow(selector));
    QAbstractItemView *list = selector->view();
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list->isVisible(); }));
    // The list is a pop-up window of its own: the press and the release go to that window.
    QWindow *popup = list->window()->windowHandle();
    ASSERT_TRUE(popup);
    const QRect dialogue = list->visualRect(list->model()->index(3, 0));
    const QPoint at = list->viewport()->mapTo(list->window(), dialogue.center());
    QTest::mousePress(popup, Qt::LeftButton, {}, at);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, at);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return kindOfBlock(0) == QLatin1String("dialogue"); }));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(FakeHost::waitUntil([&] { return editor->hasFocus(); }));
    EXPECT_EQ(selectionOf(editor), std::make_pair(2, 2));
}

// ---- Leaving the editor by keys ---------------------------------------------------------------------

TEST_F(ScriptWindowTest, CtrlTabAndCtrlShiftTabLeaveTheEditorAndTabKeepsTheKinds)
{
    openScript();
    select(0, 2, 2);
    const std::string before = stored();

    press(Qt::Key_Tab, Qt::ControlModifier);
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, editor);
    EXPECT_EQ(stored(), before) << "no kind changes";
    // Shift+Tab from there comes back: Ctrl+Tab went to the next control of the window's order.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), editor);

    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget *previous = QApplication::focusWidget();
    EXPECT_NE(previous, editor);
    EXPECT_NE(previous, next);
    EXPECT_EQ(stored(), before);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor);

    // Tab and Shift+Tab still step the kind and keep the focus.
    press(Qt::Key_Tab);
    EXPECT_EQ(kindOfBlock(0), QStringLiteral("character"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(kindOfBlock(0), QStringLiteral("action"));
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

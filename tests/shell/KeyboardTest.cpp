/*
 * Drives the shell with simulated key presses through the KeyboardTest fixture and checks where
 * the focus and the keys go. A parameterised test takes each case from dialogCase and opens that
 * dialog over an open script. It compares the Tab and Shift+Tab order with the case's list and
 * presses the case's keys, checking that the dialog stays open, keeps the focus and leaves the
 * script unchanged. It then closes the dialog and waits for the editor to get the focus back. The
 * other tests apply the same checks to the context menu, the export drop-down, the home screen,
 * the workspace list form and the theme toggle; each starts with build().
 */
#include "KeyboardFixture.h"

#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/App.h"
#include "ui/shell/ExportMenu.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FocusMark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using rq::testing::FakeHost;
using rq::testing::KeyboardTest;
using rq::testing::nameOf;
using rq::testing::isInside;
using rq::testing::titlebarStops;
using rq::testing::workspaceStops;
namespace shell = rq::shell;

namespace {

// ---- What covers the window keeps the keys ------------------------------------------------------

struct DialogCase
{
    // Used by INSTANTIATE_TEST_SUITE_P as the test-name suffix, and by the test to choose how to
    // close the dialog: "pdf" closes through the root state, any other name through the store's
    // settings flag.
    const char *name;
    // Makes the dialog visible. It is called only after the script editor has the focus, so the
    // test can see the focus move into the dialog.
    std::function<void(KeyboardTest &)> open;
    // Object name of the dialog, looked up first with the fixture's find and then, if that returns
    // null, among the app window's children.
    const char *dialog;
    // The last entry is the control that holds the focus when the dialog opens (includeTitlePage
    // for the PDF dialog), so one full round of Tab ends back on it.
    QStringList tabStops; // from the first control, in order, wrapping
    // Pressed one at a time after the Tab rounds; after each key the dialog must still be visible
    // and the focus must still be inside it.
    QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
};

// The parameter is an index into dialogCase's table: 0 for the PDF dialog, 1 for the settings
// overlay.
class DialogKeysTest : public KeyboardTest, public ::testing::WithParamInterface<int>
{
};

// Key list for the PDF case: nine Tabs, typing, Backspace, Shift+Tab, Escape, Ctrl+Q, Delete and
// Return. None of them may close the dialog or reach the editor behind it.
const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> typedIntoTheDialog = {
    // What turned the script's last line into a parenthetical and a dialogue behind the PDF dialog.
    {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}},
    {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Z, {}},
    {Qt::Key_Z, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Escape, {}},
    {Qt::Key_Q, Qt::ControlModifier}, {Qt::Key_Delete, {}}, {Qt::Key_Return, {}}};

// Builds the table once, as a function-local static, and returns a copy of one case. The index
// must be 0 or 1, the two values the suite is instantiated with.
DialogCase dialogCase(int index)
{
    static const QList<DialogCase> cases = {
        {"pdf", [](KeyboardTest &t) { t.app->rootState().setPdfDialogOpen(true); }, "pdfExportDialog",
         {QStringLiteral("includeScript:Include Script Document"), QStringLiteral("includeCharacters:Include Characters Portfolio"),
          QStringLiteral("includeProps:Include Props List"), QStringLiteral("includeLocations:Include Locations List"),
          QStringLiteral("pdfExportCancel:Cancel"), QStringLiteral("pdfExportConfirm:Export Now"), QStringLiteral("pdfExportClose"),
          QStringLiteral("includeTitlePage:Include Title Page")},
         typedIntoTheDialog},
        {"settings", [](KeyboardTest &t) { t.store->setSettingsOpen(true); }, "settingsOverlay",
         {QStringLiteral("themeSelect"), QStringLiteral("fontSizeSlider"), QStringLiteral("spellcheckBox:Enable Browser Spellcheck"),
          QStringLiteral("currencySelect"), QStringLiteral("settingsCloseButton"), QStringLiteral("autoSaveSelect")},
         // Space and Return would open a drop-down's list here, a window of its own.
         {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}},
          {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Z, {}}, {Qt::Key_Backspace, {}},
          {Qt::Key_Escape, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}}},
    };
    return cases.at(index);
}

TEST_P(DialogKeysTest, KeysGoOnlyToTheDialogsControlsAndTheFocusComesBack)
{
    const DialogCase c = dialogCase(GetParam());
    build();
    auto *editor = openScript();
    ASSERT_TRUE(editor && editor->hasFocus());
    // Snapshot of the script text, compared at the end to show that no key reached the editor
    // behind the dialog.
    const std::string before = script();

    c.open(*this);
    auto *dialog = find<QWidget>(QString::fromLatin1(c.dialog));
    // Fallback when the fixture's find returns null, so the test still finds the dialog as a
    // direct child of the app window.
    if (!dialog)
        dialog = app->findChild<QWidget *>(QString::fromLatin1(c.dialog));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // The dialog must take the focus when it opens. The ring check also accepts a first control
    // that FocusMark says takes no ring.
    QWidget *first = QApplication::focusWidget();
    ASSERT_TRUE(isInside(first, dialog)) << nameOf(first).toStdString();
    EXPECT_TRUE(ringAround(first) || !rq::theme::FocusMark::takesRing(first));

    // Tab goes round the dialog's own controls and wraps; Shift+Tab goes back the same way.
    EXPECT_EQ(tabThrough(int(c.tabStops.size())), c.tabStops);
    // Shift+Tab expectation built from the forward round: reverse it, drop the first entry (where
    // the focus already is) and append it at the end. For PDF the reversed list starts with
    // includeTitlePage; after dropping it, the first Shift+Tab lands on pdfExportClose and the
    // round ends on includeTitlePage.
    QStringList back = c.tabStops;
    std::reverse(back.begin(), back.end());
    back.removeFirst();
    back << c.tabStops.last();
    EXPECT_EQ(tabThrough(int(c.tabStops.size()), true), back);

    // ASSERT ends the loop at the first key that closes the dialog or moves the focus out, and the
    // message names that key.
    for (const auto &[key, modifiers] : c.keys) {
        press(key, modifiers);
        ASSERT_TRUE(dialog->isVisible()) << "closed by key " << key;
        ASSERT_TRUE(isInside(QApplication::focusWidget(), dialog)) << "key " << key << " left the dialog";
    }
    // Even a widget behind that is handed the focus gets no key: the key brings the focus back in.
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    // Z is typed while the editor behind holds the focus. The script must still equal the snapshot
    // and the focus must be back inside the dialog.
    press(Qt::Key_Z);
    EXPECT_TRUE(isInside(QApplication::focusWidget(), dialog));
    EXPECT_EQ(script(), before);

    // Closing gives the focus back to the editor.
    if (QString::fromLatin1(c.name) == QLatin1String("pdf"))
        app->rootState().setPdfDialogOpen(false);
    else
        store->setSettingsOpen(false);
    // FakeHost::waitUntil takes a predicate instead of a single hasFocus read, so a focus change
    // that arrives after the close still counts.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return editor->hasFocus(); }));
}

// Two instances, named pdf and settings after their cases, so a failure shows which dialog broke.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeysTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(dialogCase(info.param).name); });

TEST_F(KeyboardTest, TheDialogsControlsTakeSpaceAndEnterInTheOrdinaryWay)
{
    build();
    openScript();
    app->rootState().setPdfDialogOpen(true);
    auto *title = find<QCheckBox>(QStringLiteral("includeTitlePage"));
    ASSERT_TRUE(title && title->hasFocus());
    // The title-page box opens checked and focused: Space turns it off, then Return turns it back
    // on.
    press(Qt::Key_Space);
    EXPECT_FALSE(title->isChecked());
    press(Qt::Key_Return); // Enter acts on the focused box; it does not export
    EXPECT_TRUE(title->isChecked());
    // saveDialogCount of 0 shows that the host was asked for no save dialog, so Return did not
    // start an export.
    EXPECT_EQ(host.saveDialogCount, 0);
    tabThrough(5); // to "Cancel"
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("pdfExportCancel:Cancel"));
    // Space on Cancel closes the PDF dialog.
    press(Qt::Key_Space);
    EXPECT_FALSE(app->rootState().isPdfDialogOpen());

    store->setSettingsOpen(true);
    auto *spellcheck = find<QCheckBox>(QStringLiteral("spellcheckBox"));
    ASSERT_TRUE(spellcheck);
    // Three Tabs reach spellcheckBox, the third entry of the settings tab list. The setting is
    // read with a default of true, so it passes only when the key is stored and false.
    tabThrough(3);
    ASSERT_TRUE(spellcheck->hasFocus());
    EXPECT_TRUE(ringAround(spellcheck));
    press(Qt::Key_Space);
    EXPECT_FALSE(store->state().globalSettings["spellcheck"].toBool(true));
    // Two more Tabs go past currencySelect to settingsCloseButton, where Return closes the
    // overlay.
    tabThrough(2);
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("settingsCloseButton"));
    press(Qt::Key_Return);
    EXPECT_FALSE(store->state().isSettingsOpen);
}

// ---- Menus ----------------------------------------------------------------------------------------

TEST_F(KeyboardTest, TheContextMenuTakesEveryKeyWhileItIsOpen)
{
    build();
    auto *editor = openScript();
    ASSERT_TRUE(editor);
    const std::string before = script();
    auto *area = find<QScrollArea>(QStringLiteral("contentArea"));
    // Right-click at a fixed point of the editor's viewport. The point is first scrolled into view
    // inside contentArea, then mapped to window coordinates so the click enters through the
    // window.
    const auto open = [&] {
        const QPoint inArea = editor->viewport()->mapTo(area->widget(), QPoint(120, 40));
        area->ensureVisible(inArea.x(), inArea.y());
        QTest::mouseClick(app->windowHandle(), Qt::RightButton, {}, editor->viewport()->mapTo(app.get(), QPoint(120, 40)));
    };
    open();
    auto *menu = find<QWidget>(QStringLiteral("scriptContextMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    // The entry the keys have reached carries the style sheet's mark.
    const auto highlighted = [&] {
        // Returns the accessible name of the first child whose "current" property is true, or an
        // empty string when none is marked.
        for (const QWidget *entry : menu->findChildren<QWidget *>())
            if (entry->property("current").toBool())
                return entry->accessibleName();
        return QString();
    };

    // Each step gives a key, its modifiers and the entry expected to be highlighted afterwards.
    // Down and Up move through Paste, Scene Heading and Action; letters, Tab, Backspace, Space and
    // Ctrl+A leave the highlight on Paste and the menu open.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString highlighted;
    } steps[] = {
        {Qt::Key_Down, {}, QStringLiteral("Scene Heading")}, {Qt::Key_Down, {}, QStringLiteral("Action")},
        {Qt::Key_Up, {}, QStringLiteral("Scene Heading")},   {Qt::Key_Up, {}, QStringLiteral("Paste")},
        {Qt::Key_Q, {}, QStringLiteral("Paste")},            {Qt::Key_Tab, {}, QStringLiteral("Paste")},
        {Qt::Key_Backspace, {}, QStringLiteral("Paste")},    {Qt::Key_Space, {}, QStringLiteral("Paste")},
        {Qt::Key_A, Qt::ControlModifier, QStringLiteral("Paste")}, {Qt::Key_Down, {}, QStringLiteral("Scene Heading")},
    };
    for (const auto &step : steps) {
        press(step.key, step.modifiers);
        ASSERT_TRUE(menu->isVisible()) << "key " << step.key;
        EXPECT_EQ(highlighted(), step.highlighted) << "key " << step.key;
    }
    // While the menu was open no key reached the editor: the script is unchanged and the editor
    // kept the focus.
    EXPECT_EQ(script(), before);
    EXPECT_TRUE(editor->hasFocus());

    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(script(), before);
    press(Qt::Key_Q); // closed, the keys are the editor's again
    EXPECT_NE(script(), before);

    // Enter chooses the highlighted entry.
    const std::string typed = script();
    // Reopened, two Downs reach Action (Scene Heading, then Action, as in the table), and Return
    // applies it. The current element becomes "action" and the script changes.
    open();
    ASSERT_TRUE(menu->isVisible());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(editor->currentElementType(), QStringLiteral("action"));
    EXPECT_NE(script(), typed);
}

TEST_F(KeyboardTest, TheExportDropDownTakesEveryKeyWhileItIsOpen)
{
    build();
    auto *editor = openScript();
    ASSERT_TRUE(editor);
    const std::string before = script();
    // The entry the keys have reached, marked for the style sheet as the current one.
    auto highlighted = [&]() -> QWidget * {
        // Searches every child of the app for a widget whose name starts with "export" and whose
        // "current" property is true; returns null when none is marked.
        for (QWidget *entry : app->findChildren<QWidget *>()) {
            if (entry->objectName().startsWith(QLatin1String("export")) && entry->property("current").toBool())
                return entry;
        }
        return nullptr;
    };
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("exportOptionsButton")), Qt::LeftButton);
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    EXPECT_TRUE(editor->hasFocus()); // a click on the button leaves the focus where it was

    // Typing and activation keys must not close the menu. The check after the loop shows they also
    // highlighted no entry.
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Backspace}) {
        press(key);
        ASSERT_TRUE(app->rootState().isExportMenuOpen()) << "key " << key;
    }
    EXPECT_EQ(highlighted(), nullptr);
    // Down cycles the two entries: PDF, then TXT, then back to PDF.
    press(Qt::Key_Down);
    EXPECT_EQ(nameOf(highlighted()), QStringLiteral("exportPdfEntry:Export PDF"));
    press(Qt::Key_Down);
    EXPECT_EQ(nameOf(highlighted()), QStringLiteral("exportTxtEntry:Export TXT"));
    press(Qt::Key_Down); // wraps
    EXPECT_EQ(nameOf(highlighted()), QStringLiteral("exportPdfEntry:Export PDF"));
    EXPECT_EQ(script(), before);

    press(Qt::Key_Escape);
    EXPECT_FALSE(app->rootState().isExportMenuOpen());
    EXPECT_TRUE(editor->hasFocus());

    // Opened from the keyboard: Space on the button, Down, Enter opens the PDF dialog, whose
    // closing gives the focus back to the button.
    auto *button = find<QAbstractButton>(QStringLiteral("exportOptionsButton"));
    // TabFocusReason makes the button count as reached from the keyboard. Space then opens the
    // menu, and Down followed by Return chooses the PDF entry.
    button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(app->rootState().isExportMenuOpen());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(app->rootState().isExportMenuOpen());
    ASSERT_TRUE(app->rootState().isPdfDialogOpen());
    app->rootState().setPdfDialogOpen(false);
    // When the dialog closes, the focus goes back to the button with its ring. After Escape on the
    // mouse-opened menu above, it stayed on the editor.
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(ringAround(button));
    EXPECT_EQ(script(), before);
}

// ---- Every control that acts on a click, in reading order ------------------------------------------

TEST_F(KeyboardTest, TheHomeScreenIsReachedInReadingOrderAndPressedWithSpaceAndEnter)
{
    // Two recent projects, a and b, are stored before build(), so the home screen shows two rows,
    // each followed by its remove button.
    auto &storage = rq::platform::keyValueStore();
    for (const char *name : {"a", "b"})
        rq::project::addRecentProject(storage, dir.filePath(QString::fromLatin1(name) + ".reelquill"), QString::fromLatin1(name));
    build();
    EXPECT_FALSE(anyRingShown()); // nothing is focused at the start; the first Tab goes into the screen
    QStringList expected = {QStringLiteral("globalSettingsButton"), QStringLiteral("newProjectCard"),
                            QStringLiteral("openProjectCard"),      QStringLiteral("recentRow"),
                            QStringLiteral("removeRecentButton"),   QStringLiteral("recentRow"),
                            QStringLiteral("removeRecentButton")};
    // After the home controls, the order runs through the title bar's stops and wraps to the gear.
    // A full round is the seven home stops, titlebarStops and the gear again.
    expected << titlebarStops << QStringLiteral("globalSettingsButton");
    EXPECT_EQ(tabThrough(int(expected.size())), expected);
    // Backward expectation: the forward list without its final wrapped gear, reversed. Shift+Tab
    // from the gear therefore visits the title bar stops last to first, then remove, row, remove,
    // row, openProjectCard, newProjectCard, and ends on the gear.
    QStringList back = expected.mid(0, expected.size() - 1);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(tabThrough(int(back.size()), true), back);

    // Every stop shows the ring; Enter on the gear opens the settings over the home screen.
    auto *gear = find<QWidget>(QStringLiteral("globalSettingsButton"));
    gear->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringAround(gear));
    press(Qt::Key_Return);
    EXPECT_TRUE(store->state().isSettingsOpen);
    store->setSettingsOpen(false);
    // Closing the overlay gives the focus back to the gear that opened it.
    EXPECT_TRUE(gear->hasFocus());

    // The remove button of the focused row shows; Enter removes, Space on a row opens it.
    tabThrough(3);
    QWidget *row = QApplication::focusWidget();
    ASSERT_EQ(nameOf(row), QStringLiteral("recentRow"));
    EXPECT_TRUE(ringAround(row));
    const QString firstPath = row->property("path").toString();
    press(Qt::Key_Tab);
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("removeRecentButton"));
    press(Qt::Key_Return);
    // Pending deleteLater deletions are flushed before the stored list is counted. The two entries
    // must become one, and openDialogCount 0 shows that Return on the button opened no file
    // dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rq::project::loadRecentProjects(storage).size(), 1u);
    EXPECT_EQ(host.openDialogCount, 0);

    auto *card = find<QWidget>(QStringLiteral("newProjectCard"));
    card->setFocus(Qt::TabFocusReason);
    // Space on the new-project card switches to the dashboard. Deferred deletes are flushed again
    // so the home widgets are gone before the focus is read.
    press(Qt::Key_Space);
    EXPECT_EQ(store->state().currentView, QStringLiteral("dashboard"));
    // The focus goes to the new screen's first control, not onto a title bar button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("dashboardTitle"));
    (void)firstPath;
}

TEST_F(KeyboardTest, TheWorkspaceAndAListFormAreReachedInReadingOrderWithoutDeadStops)
{
    build();
    // A new project in the characters view gives the workspace with a list pane and its add
    // button.
    app->lifecycle().startNewProject();
    showView(QStringLiteral("characters"));
    // Starting from minimizeButton, the round visits workspaceStops without their first entry,
    // then the toolbar buttons, then listPaneAdd, and wraps to minimizeButton.
    find<QWidget>(QStringLiteral("minimizeButton"))->setFocus(Qt::TabFocusReason);
    QStringList expected = workspaceStops().mid(1);
    expected << QStringLiteral("exportOptionsButton") << QStringLiteral("toggleThemeButton") << QStringLiteral("settingsButton")
             << QStringLiteral("listPaneAdd") << QStringLiteral("minimizeButton");
    EXPECT_EQ(tabThrough(int(expected.size())), expected);

    // "+" is pressed by Enter; then the form: the rows, the photo, the fields, the delete button.
    find<QWidget>(QStringLiteral("listPaneAdd"))->setFocus(Qt::TabFocusReason);
    // Each Return on "+" adds one character, so the store holds exactly 2.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(store->state().projectData["characters"].size(), 2u);
    // Stops from the add button through the form: listPaneRows twice, the photo, the name, two
    // stops reported only as QLineEdit, two large fields, the delete button, then the wrap to
    // minimizeButton.
    QStringList form = {QStringLiteral("listPaneRows"), QStringLiteral("listPaneRows"), QStringLiteral("photoBox"),
                        QStringLiteral("recordName"), QStringLiteral("QLineEdit"), QStringLiteral("QLineEdit"),
                        QStringLiteral("largeField"), QStringLiteral("largeField"),
                        QStringLiteral("deleteRecord:Delete Character"), QStringLiteral("minimizeButton")};
    EXPECT_EQ(tabThrough(int(form.size())), form);

    // Space on a row selects its record, as a click does.
    auto *rows = find<QListView>(QStringLiteral("listPaneRows"));
    // Row 0 is made current without the mouse. Space must then load that record into the form,
    // compared by name with the first stored character.
    rows->setFocus(Qt::TabFocusReason);
    rows->setCurrentIndex(rows->model()->index(0, 0));
    press(Qt::Key_Space);
    EXPECT_EQ(find<QWidget>(QStringLiteral("recordName"))->property("text").toString(),
              store->state().projectData["characters"].at(0)["name"].toQString());
}

TEST_F(KeyboardTest, TheThemeToggleKeepsTheFocusAsItsIconChanges)
{
    build();
    app->lifecycle().startNewProject();
    showView(QStringLiteral("dashboard"));
    auto *toggle = find<QWidget>(QStringLiteral("toggleThemeButton"));
    ASSERT_TRUE(toggle && toggle->isVisible());
    toggle->setFocus(Qt::TabFocusReason);
    // Space switches the theme to dark and replaces the toggle widget. The focus must land on the
    // new widget, which has the same name and shows the ring, and Tab must continue to
    // settingsButton.
    press(Qt::Key_Space);
    ASSERT_EQ(app->rootState().toggledTheme(), QStringLiteral("dark"));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, toggle); // the sun stands in for the moon
    EXPECT_EQ(nameOf(focus), QStringLiteral("toggleThemeButton"));
    EXPECT_TRUE(ringAround(focus));
    press(Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("settingsButton"));
}

TEST_F(KeyboardTest, AClickLeavesNoFocusFrameOnTheAddButton)
{
    build();
    app->lifecycle().startNewProject();
    showView(QStringLiteral("characters"));
    auto *add = find<QAbstractButton>(QStringLiteral("listPaneAdd"));
    auto *settings = find<QWidget>(QStringLiteral("settingsButton"));
    // The focus is placed on settingsButton first. A mouse click on "+" then adds one character
    // but leaves the focus there and draws no ring on the add button.
    settings->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(store->state().projectData["characters"].size(), 1u);
    EXPECT_TRUE(settings->hasFocus());
    EXPECT_FALSE(ringAround(add));
}

} // namespace

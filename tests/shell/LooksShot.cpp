// Renders the whole window in one theme, a screen at a time, to look at the details a person sees:
//   shell_looks_screenshot OUTDIR light|dark [WIDTH HEIGHT]
// writes home.png (the pointer on the first recent row's remove button), titlebar.png (the pointer on
// "Minimize", drawn four times as large), settings.png, pdf.png (the PDF dialog), budget.png, locations.png,
// props.png (a record each), contact.png (the title page's contact lines as placeholder and typed,
// twice as large), script.png (the title page and the script's context menu) and
// suggestions.png (the name suggestions after an at sign), dashboard.png, timeline.png (a production page
// with nothing in it yet), element-types.png (the toolbar's element-type list open) and error.png
// (the page shown when building the interface failed).
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/CurrentView.h"
#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/MentionPopup.h"
#include "ui/editor/NameSuggestions.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/TitlePage.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/project/ProjectRecord.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/App.h"
#include "ui/shell/ErrorBoundary.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/views/ListDetailView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using rq::core::Value;

namespace {

// Runs the event loop through QTest::qWait so layout, repaints and hover changes finish before a
// grab. The default is 60 ms; callers pass longer waits after the theme change and the script
// view.
void settle(int ms = 60)
{
    QTest::qWait(ms);
}

// The pointer moved onto a widget through the window, so enter, leave and hover run as they do live.
void pointAt(QWidget *widget)
{
    // Moves through the top-level window's handle to the widget's centre, mapped into window
    // coordinates.
    QWidget *window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, widget->rect().center()));
    settle();
}

// Default project data plus two characters, one prop, two locations (the second with a long name)
// and one budget line with estimated 4000 and actual 4600.
Value sampleProject()
{
    return rq::project::defaultProjectData()
        .with("characters", rq::core::parseJson(R"([{"id":"c1","name":"Maya Reyes"},{"id":"c2","name":"Tom Hale"}])"))
        .with("props", rq::core::parseJson(R"([{"id":"p1","name":"Lantern","category":"Prop","description":"Brass"}])"))
        .with("locations",
              rq::core::parseJson(R"([{"id":"l1","name":"Lighthouse Stairwell","type":"INT","address":"North Point"},)"
                                  R"({"id":"l2","name":"The Very Long Name Of The Old Harbour Master's Cottage","type":"EXT"}])"))
        .with("budget", rq::core::parseJson(R"([{"id":"b1","category":"Production","description":"Camera rental",)"
                                            R"("estimated":4000,"actual":4600,"notes":""}])"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    // Needs at least OUTDIR and the theme, and exits with 2 otherwise. Width and height are read
    // only when both are given, otherwise 1200 by 800; a value that is not a number becomes 0.
    if (args.size() < 3)
        return 2;
    const QDir out(args.at(1));
    const QSize size = args.size() > 4 ? QSize(args.at(3).toInt(), args.at(4).toInt()) : QSize(1200, 800);
    rq::testing::installEmbeddedAssets();
    rq::shell::registerEmbeddedFonts();
    QTemporaryDir dir;
    // Settings live in an ini file inside a temporary directory that QTemporaryDir removes on
    // exit. One recent project is written before the store is created, so the home screen shows a
    // row.
    rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
    rq::platform::keyValueStore().write(
        rq::project::recentProjectsKey,
        QStringLiteral(R"([{"path":"/home/ann/Films/Harbour.reelquill","title":"Harbour","lastOpened":1}])"));
    rq::testing::FakeHost host;
    auto store = rq::project::createAppStore(rq::platform::keyValueStore());
    rq::shell::App app(*store);
    app.resize(size);
    app.show();
    // Exits with 1 if the window is never exposed.
    if (!QTest::qWaitForWindowExposed(&app))
        return 1;
    // The theme is applied after the window is shown, with a longer settle so the restyle
    // finishes.
    rq::shell::applyTheme(args.at(2));
    settle(150);

    bool saved = true;
    // The save runs before the && with the earlier result, so a failed shot does not skip later
    // ones, and saved stays true only while every save succeeds.
    const auto save = [&](const QString &name, const QPixmap &pixmap) { saved = pixmap.save(out.filePath(name)) && saved; };

    // The row is hovered before its remove button, so the pointer reaches the button through the
    // row as it would live.
    if (auto *remove = app.findChild<QPushButton *>(QStringLiteral("removeRecentButton"))) {
        pointAt(remove->parentWidget());
        pointAt(remove);
    }
    save(QStringLiteral("home.png"), app.grab());
    if (auto *minimize = app.findChild<QPushButton *>(QStringLiteral("minimizeButton"))) {
        pointAt(minimize);
        // A 160 by 40 strip at the window's top right, scaled four times for titlebar.png.
        const QRect bar(app.width() - 160, 0, 160, 40);
        const QPixmap part = app.grab(bar);
        save(QStringLiteral("titlebar.png"), part.scaled(part.size() * 4));
    }

    store->setSettingsOpen(true);
    settle();
    save(QStringLiteral("settings.png"), app.grab());
    store->setSettingsOpen(false);

    // The sample data is set before the views are visited; the PDF dialog is shot over the
    // dashboard.
    store->setProjectData(sampleProject());
    store->setCurrentView(QStringLiteral("dashboard"));
    settle();
    save(QStringLiteral("dashboard.png"), app.grab());
    store->setCurrentView(QStringLiteral("timeline"));
    settle();
    save(QStringLiteral("timeline.png"), app.grab());
    store->setCurrentView(QStringLiteral("dashboard"));
    settle();
    app.rootState().setPdfDialogOpen(true);
    settle();
    save(QStringLiteral("pdf.png"), app.grab());
    app.rootState().setPdfDialogOpen(false);

    store->setCurrentView(QStringLiteral("budget"));
    settle();
    save(QStringLiteral("budget.png"), app.grab());
    for (const char *view : {"locations", "props"}) {
        store->setCurrentView(QString::fromLatin1(view));
        settle();
        // Selects record l1 or p1, chosen by the view name's first letter, when the current view
        // is a ListDetailView.
        if (auto *list = qobject_cast<rq::views::ListDetailView *>(rq::testing::currentView(&app)))
            list->select(QString::fromLatin1(view[0] == 'l' ? "l1" : "p1"));
        settle();
        save(QString::fromLatin1(view) + QStringLiteral(".png"), app.grab());
    }

    store->setCurrentView(QStringLiteral("script"));
    settle(200);
    auto *editor = app.findChild<rq::editor::ScriptEditor *>();
    // Exits with 1 if the script view has no ScriptEditor.
    if (!editor)
        return 1;
    if (auto *page = app.findChild<rq::editor::TitlePage *>()) {
        // The contact field's rectangle is grown by 8 px on each side. The canvas holds two copies
        // at twice the size, 8 px apart on gray: first the placeholder, then the typed contact
        // lines after updateMetadata. The width is 4 times the area plus the gap.
        const QRect area = page->findChild<rq::editor::TitleField *>(QStringLiteral("contactField"))->geometry().adjusted(-8, -8, 8, 8);
        QPixmap both(area.width() * 4 + 8, area.height() * 2);
        both.fill(Qt::gray);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, page->grab(area).scaled(area.size() * 2));
        store->updateMetadata(Value::object({{"contact", "Contact Info\nPhone / Email\nAddress"}}));
        settle();
        painter.drawPixmap(area.width() * 2 + 8, 0, page->grab(area).scaled(area.size() * 2));
        painter.end();
        save(QStringLiteral("contact.png"), both);
    }
    if (auto *select = app.findChild<QComboBox *>(QStringLiteral("elementTypeSelect"))) {
        select->showPopup();
        settle();
        // The popup list is a window of its own, so app.grab does not include it. The area unites
        // the combo's rectangle with the list's rectangle in app coordinates, and the list's own
        // grab is painted at its offset plus the 8 px margin.
        QWidget *list = select->view()->window();
        const QRect area = QRect(select->mapTo(&app, QPoint(0, 0)), select->size()).united(
            QRect(list->mapToGlobal(QPoint(0, 0)) - app.mapToGlobal(QPoint(0, 0)), list->size()));
        QPixmap shot = app.grab(area.adjusted(-8, -8, 8, 8));
        QPainter painter(&shot);
        painter.drawPixmap(list->mapToGlobal(QPoint(0, 0)) - app.mapToGlobal(area.topLeft()) + QPoint(8, 8), list->grab());
        painter.end();
        save(QStringLiteral("element-types.png"), shot.scaled(shot.size() * 2));
        select->hidePopup();
        settle();
    }
    // The context menu is opened at a fixed point, mapped into the app, for script.png.
    editor->openContextMenuAt(editor->mapTo(&app, QPoint(200, 80)));
    settle();
    save(QStringLiteral("script.png"), app.grab());
    // The click gives the editor the focus; the cursor then moves to the end of the first block,
    // and " @" opens the name suggestions. Typing "zzz" next yields suggestions-empty.png from the
    // same popup.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTextCursor cursor(editor->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral(" @"));
    settle();
    auto *suggestions = editor->findChild<rq::editor::NameSuggestions *>();
    if (suggestions && suggestions->popup())
        save(QStringLiteral("suggestions.png"), suggestions->popup()->grab());
    QTest::keyClicks(editor, QStringLiteral("zzz"));
    settle();
    if (suggestions && suggestions->popup())
        save(QStringLiteral("suggestions-empty.png"), suggestions->popup()->grab());

    // A separate 600 by 300 ErrorBoundary window shows an error and its details; its details
    // toggle is checked, when present, before the grab.
    rq::shell::ErrorBoundary boundary;
    boundary.resize(600, 300);
    boundary.show();
    boundary.showError(QStringLiteral("Error: the script could not be shown"), QStringLiteral("\n    in App"));
    settle();
    if (auto *toggle = boundary.findChild<QAbstractButton *>(QStringLiteral("errorDetailsToggle")))
        toggle->setChecked(true);
    settle();
    save(QStringLiteral("error.png"), boundary.grab());
    // Exits with 0 only when every save succeeded.
    return saved ? 0 : 1;
}

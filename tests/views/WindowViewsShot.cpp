// Renders the whole window on one view, with sample content holding long values, in one theme:
//   views_window_screenshot OUT.png light|dark VIEW [WIDTH HEIGHT] [empty]
// VIEW is a view id (dashboard, characters, locations, props, checklists, budget, ...); for the
// list views the first record is selected unless "empty" is given, which shows empty lists.
#include "tests/support/EventLoopIdle.h"
#include "tests/support/CurrentView.h"
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/FakeHost.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/views/ChecklistsView.h"
#include "ui/views/ListDetailView.h"

#include <QApplication>
#include <QTest>

using rq::core::Value;

namespace {

// Project used unless "empty" is given. It mixes long strings, empty strings, a null photo and
// large and fractional money figures. Every list that main selects from has a first record with id
// "1".
Value sampleProject()
{
    // Builds one checklist item; the third sample item has empty text.
    const auto task = [](const char *id, const char *text, bool done) {
        return Value::object({{"id", id}, {"text", text}, {"completed", done}});
    };
    return Value::object({
        {"metadata", Value::object({{"title", "The Long Title Of This Film In Many Words Again"},
                                    {"genre", "Psychological thriller with a comedy of manners"},
                                    {"duration", "120 mins"},
                                    {"language", "English"}})},
        {"characters", Value::array({
            Value::object({{"id", "1"}, {"name", "Margaret Anastasia Worthington-Smythe"}, {"role", "Protagonist and reluctant narrator"},
                           {"age", "Late forties, weathered"}, {"description", "Tall"}, {"notes", ""}, {"photoDataUrl", Value()}}),
            Value::object({{"id", "2"}, {"name", "Tom"}, {"role", ""}, {"age", "30s"}, {"description", ""}, {"notes", ""}}),
        })},
        {"locations", Value::array({
            Value::object({{"id", "1"}, {"name", "Lighthouse Stairwell Beneath The Lantern Room"}, {"type", "INT."},
                           {"timeOfDay", "Late afternoon turning to dusk"}, {"address", "North Point Lighthouse, 1 Harbour Road, Seaview"},
                           {"description", ""}, {"notes", ""}}),
        })},
        {"props", Value::array({
            Value::object({{"id", "1"}, {"name", "Brass telescope with a cracked lens"}, {"category", "Special FX"},
                           {"owner", "Margaret, in the second act"}, {"description", ""}, {"notes", ""}}),
        })},
        {"checklists", Value::array({
            Value::object({{"id", "1"}, {"title", "Shoot day 1 at the harbour and the north lighthouse"}, {"items", Value::array({
                task("a", "Confirm the harbour permit with the port office before the crew arrives", true),
                task("b", "Charge camera batteries", false),
                task("c", "", false),
            })}}),
        })},
        {"budget", Value::array({
            Value::object({{"id", "1"}, {"category", "Post-Production"}, {"description", "Location scouting and permits for the harbour"},
                           {"estimated", 50000000}, {"actual", 987654321.25}, {"notes", "Two trips and a long note about them"}}),
            Value::object({{"id", "2"}, {"category", "Production"}, {"description", "Camera rental"}, {"estimated", 4000},
                           {"actual", 4600}, {"notes", ""}}),
        })},
        {"timeline", Value::array({
            Value::object({{"id", "1"}, {"time", "06:30 AM"}, {"title", "Call time for the whole crew at the car park"},
                           {"location", "Harbour car park by the ferry terminal"}, {"notes", "Crew breakfast"}}),
        })},
        {"documents", Value::array({
            Value::object({{"id", "1"}, {"name", "Location release - North lighthouse.pdf"}, {"type", "application/pdf"},
                           {"size", 248123}, {"url", "data:application/pdf;base64,"}, {"notes", "Signed copy, keep it with the contracts"}}),
            Value::object({{"id", "2"}, {"name", "research.md"}, {"type", "text/markdown"}, {"size", 1536}, {"url", ""}, {"notes", ""}}),
        })},
        {"moodboard", Value::emptyArray()},
    });
}

// Holds only an empty metadata object and no lists, so no list view has a record to show.
Value emptyProject()
{
    return Value::object({{"metadata", Value::emptyObject()}});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Output path, theme and view are required; with fewer the program exits with 2 before any
    // window exists.
    if (args.size() < 4)
        return 2;
    rq::testing::installEmbeddedAssets();
    rq::shell::registerEmbeddedFonts();
    rq::testing::FakeHost host;
    // Matched against any argument, so "empty" may follow the view or the size.
    const bool empty = args.contains(QStringLiteral("empty"));
    // Settings carry only the currency symbol; the third argument, a callback taking a Value, does
    // nothing here.
    rq::store::AppStore store(empty ? emptyProject() : sampleProject(), Value::object({{"currency", "₹"}}),
                              [](const Value &) {});
    rq::shell::App window(store);
    rq::shell::applyTheme(args.at(2));
    // The size is read only when both WIDTH and HEIGHT are present. "out.png dark budget 1400 900"
    // gives 1400 by 900, while a lone width leaves the default 1200 by 800. A non-numeric value
    // reads as 0.
    const int w = args.size() > 5 ? args.at(4).toInt() : 1200;
    const int h = args.size() > 5 ? args.at(5).toInt() : 800;
    window.resize(w, h);
    window.show();
    // The view id is passed through unchecked, after the window is shown.
    store.setCurrentView(args.at(3));
    // Exits with 1 if the window is not exposed within QTest's default wait, since grabbing it
    // then would not show the rendered window.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The current view is tried as each of the two selectable types; other views, such as the
    // dashboard, fall through both casts and stay unselected.
    if (!empty) {
        if (auto *list = qobject_cast<rq::views::ListDetailView *>(rq::testing::currentView(&window)))
            list->select(QStringLiteral("1"));
        if (auto *checklists = qobject_cast<rq::views::ChecklistsView *>(rq::testing::currentView(&window)))
            checklists->select(QStringLiteral("1"));
    }
    // Lets work queued by the view change and the selection run before the window is grabbed.
    rq::testing::runUntilIdle();
    // The image format follows the output file's suffix; the exit code is 0 only when the file is
    // saved.
    return window.grab().save(args.at(1)) ? 0 : 1;
}

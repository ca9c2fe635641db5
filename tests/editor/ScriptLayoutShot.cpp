// Renders the script view (title page and a three-page script with a mention) in one theme:
//   editor_layout_screenshot OUT.png light|dark [SCENES]
// and the name suggestions opened after an at sign typed in the first action line, into OUT-popup.png.
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/EventLoopIdle.h"
#include "ui/core/Json.h"
#include "ui/editor/MentionPopup.h"
#include "ui/editor/NameSuggestions.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>
#include <QTextBlock>

using rq::core::Value;

namespace {

// Builds a text node carrying the given string; block() wraps a content array under the given
// block type.
Value text(const char *t) { return Value::object({{"type", "text"}, {"text", t}}); }
Value block(const char *type, Value content) { return Value::object({{"type", type}, {"content", std::move(content)}}); }

// Produces a doc with six blocks per scene plus one trailing empty paragraph, so scenes = 3 gives
// 19 blocks; each action line embeds a mention whose id c1 matches the character added in main.
Value script(int scenes)
{
    rq::core::Array blocks;
    for (int i = 0; i < scenes; ++i) {
        blocks.push_back(block("sceneHeading", Value::array({text("int. lighthouse - night")})));
        blocks.push_back(block("action", Value::array({text("Rain hammers the glass. "),
                                                       Value::object({{"type", "mention"},
                                                                      {"attrs", Value::object({{"id", "c1"},
                                                                                               {"label", "Maya Reyes"},
                                                                                               {"mentionSuggestionChar", "@"}})}}),
                                                       text(" climbs the spiral stairs, a lantern swinging in her hand, "
                                                            "counting every step out loud.")})));
        blocks.push_back(block("character", Value::array({text("maya")})));
        blocks.push_back(block("parenthetical", Value::array({text("(whispering)")})));
        blocks.push_back(block("dialogue", Value::array({text("Someone has been keeping the light burning.")})));
        blocks.push_back(block("transition", Value::array({text("cut to:")})));
    }
    // The document always ends with an empty paragraph block, the same shape the view tests expect
    // stored scripts to have.
    blocks.push_back(Value::object({{"type", "paragraph"}}));
    return Value::object({{"type", "doc"}, {"content", Value(std::move(blocks))}});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Fewer than two user arguments (output path and theme) exits with 2 before anything is
    // rendered.
    if (args.size() < 3)
        return 2;
    rq::testing::installEmbeddedAssets();
    rq::shell::registerEmbeddedFonts();
    rq::shell::applyTheme(args.at(2));
    // Scene count defaults to 10; a non-numeric argument gives toInt() 0, leaving a doc with only
    // the closing paragraph.
    const int scenes = args.size() > 3 ? args.at(3).toInt() : 10;
    Value project = rq::project::defaultProjectData().with("scriptContent", script(scenes));
    // Two characters, one prop and one location give the mention a matching record and the
    // suggestion list names to show.
    project = project.with("characters", rq::core::parseJson(R"([{"id":"c1","name":"Maya Reyes"},{"id":"c2","name":"Tom Hale"}])"))
                  .with("props", rq::core::parseJson(R"([{"id":"p1","name":"Lantern"}])"))
                  .with("locations", rq::core::parseJson(R"([{"id":"l1","name":"Lighthouse"}])"));
    // Empty global settings and a callback that ignores every saved value.
    rq::store::AppStore store(project, Value::emptyObject(), [](const Value &) {});
    QWidget frame;
    // The class property lets the theme stylesheet target the frame, and WA_StyledBackground makes
    // a plain QWidget paint that stylesheet background.
    frame.setProperty("class", "app-container");
    frame.setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new rq::editor::ScriptView(store, &frame);
    layout->addWidget(view);
    frame.resize(1000, 800);
    frame.show();
    // A window that never becomes exposed cannot be grabbed, so the run fails with 1.
    if (!QTest::qWaitForWindowExposed(&frame))
        return 1;
    rq::testing::runUntilIdle();
    // After the first layout settles, the frame is grown to the view's preferred height so the
    // grab holds every page rather than the first 800 pixels; the second idle run lets that resize
    // lay out.
    frame.resize(1000, view->sizeHint().height());
    rq::testing::runUntilIdle();
    if (!frame.grab().save(args.at(1)))
        return 1;
    rq::editor::ScriptEditor *editor = view->editor();
    // Block 0 is the first scene heading, so block 1 is the first action line; the caret goes to
    // its end.
    QTextCursor c(editor->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(c);
    // A space and an at sign typed at the caret are followed by Down before the event loop is
    // drained and the suggestion popup is looked up.
    QTest::keyClicks(editor, QStringLiteral(" @"));
    QTest::keyClick(editor, Qt::Key_Down);
    rq::testing::runUntilIdle();
    auto *popup = editor->findChild<rq::editor::NameSuggestions *>()->popup();
    QString popupFile = args.at(1);
    // "OUT.png" becomes "OUT-popup.png"; every ".png" in the path is replaced, not only the
    // suffix.
    popupFile.replace(QLatin1String(".png"), QLatin1String("-popup.png"));
    // A null popup or a failed save gives exit code 1.
    return popup && popup->grab().save(popupFile) ? 0 : 1;
}

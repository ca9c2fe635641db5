/*
 * Checks how ScriptView and AppStore keep each other in step. Opening a view turns missing or HTML
 * script content into a stored document, while typing and format-change app events write into the
 * store. Script updates made through the store flow back into the editor, except null. Font size
 * and spellcheck settings change only the display. Each test builds its own store with makeStore,
 * then constructs the view on it.
 */
#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/ScriptView.h"
#include "ui/platform/PageServices.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

namespace {

// The script goes under scriptContent of the default project data; settings default to an empty
// object and saves are ignored.
std::unique_ptr<rq::store::AppStore> makeStore(const Value &script, const Value &settings = Value::emptyObject())
{
    auto store = std::make_unique<rq::store::AppStore>(rq::project::defaultProjectData().with("scriptContent", script),
                                                       settings, [](const Value &) {});
    return store;
}

} // namespace

TEST(ScriptView, OpeningStoresTheSampleAndMarksTheProjectChanged)
{
    // With null content the store starts clean, and constructing the view alone writes a sample
    // script and marks the project dirty.
    auto store = makeStore(nullptr);
    ASSERT_FALSE(store->state().isDirty);
    ScriptView view(*store);
    EXPECT_TRUE(store->state().isDirty);
    const Value stored = store->state().projectData["scriptContent"];
    ASSERT_TRUE(stored.isObject());
    // The sample has six blocks: the fifth is dialogue and the last an empty paragraph.
    ASSERT_EQ(stored["content"].size(), 6u);
    EXPECT_EQ(stored["content"].at(4)["type"].toStdString(), "dialogue");
    EXPECT_EQ(writeJson(stored["content"].at(5)), R"({"type":"paragraph"})");
}

TEST(ScriptView, HtmlScriptIsStoredAsADocument)
{
    // An HTML string is parsed by block class, giving a transition block holding its text, with an
    // empty paragraph appended.
    auto store = makeStore("<div class=\"transition\">CUT TO:</div>");
    ScriptView view(*store);
    EXPECT_EQ(writeJson(store->state().projectData["scriptContent"]),
              R"({"type":"doc","content":[{"type":"transition","content":[{"type":"text","text":"CUT TO:"}]},{"type":"paragraph"}]})");
}

TEST(ScriptView, TypingReachesTheStore)
{
    auto store = makeStore(parseJson(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})"));
    ScriptView view(*store);
    // Keys typed into the empty action block arrive in the store as a single text node.
    QTest::keyClicks(view.editor(), "Run");
    EXPECT_EQ(writeJson(store->state().projectData["scriptContent"]),
              R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Run"}]},{"type":"paragraph"}]})");
}

TEST(ScriptView, FormatChangeEventAndElementTypeSignal)
{
    auto store = makeStore(parseJson(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a"}]},{"type":"paragraph"}]})"));
    ScriptView view(*store);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &ScriptView::currentElementTypeChanged);
    QTextCursor c(view.editor()->document());
    // Position 1 falls inside the action block's text, so the spy sees exactly one change carrying
    // "action".
    c.setPosition(1);
    view.editor()->setTextCursor(c);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "action");
    // The event turns the current block into dialogue and returns focus to the editor, but the spy
    // count stays at 1.
    rq::platform::postAppEvent("reelquill-change-format", "dialogue");
    EXPECT_EQ(store->state().projectData["scriptContent"]["content"].at(0)["type"].toStdString(), "dialogue");
    EXPECT_TRUE(view.editor()->hasFocus());
    EXPECT_EQ(spy.count(), 1);
    // A name that is not an element type changes nothing.
    const Value before = store->state().projectData["scriptContent"];
    rq::platform::postAppEvent("reelquill-change-format", "table");
    EXPECT_TRUE(store->state().projectData["scriptContent"].isSameAs(before));
}

TEST(ScriptView, FollowsScriptChangesMadeElsewhere)
{
    auto store = makeStore(parseJson(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})"));
    ScriptView view(*store);
    const Value other = parseJson(R"({"type":"doc","content":[{"type":"shot","content":[{"type":"text","text":"S"}]},{"type":"paragraph"}]})");
    // A script set directly on the store replaces the editor's document.
    store->updateScriptContent(other);
    EXPECT_EQ(writeJson(view.editor()->currentDocument()), writeJson(other));
    // Null never clears the editor.
    store->updateScriptContent(nullptr);
    EXPECT_EQ(writeJson(view.editor()->currentDocument()), writeJson(other));
}

TEST(ScriptView, SettingsForSizeAndSpellcheck)
{
    auto store = makeStore(nullptr, parseJson(R"({"fontSize":20,"spellcheck":false})"));
    ScriptView view(*store);
    EXPECT_EQ(view.editor()->document()->defaultFont().pixelSize(), 20);
    EXPECT_EQ(view.editor()->property("spellcheck").toString(), "false");
    const Value stored = store->state().projectData["scriptContent"];
    // The sample starts with a scene heading, whose 2em top margin at a 20 pixel font is 40.
    EXPECT_DOUBLE_EQ(view.editor()->document()->begin().blockFormat().topMargin(), 40.0); // 2em of a scene heading
    // A zero font size and a non-boolean spellcheck value fall back to 16 pixels and "true", and
    // the stored script stays the same value.
    store->setGlobalSettings(parseJson(R"({"fontSize":0,"spellcheck":"no"})"));
    EXPECT_EQ(view.editor()->document()->defaultFont().pixelSize(), 16);
    EXPECT_EQ(view.editor()->property("spellcheck").toString(), "true");
    EXPECT_TRUE(store->state().projectData["scriptContent"].isSameAs(stored)); // display only, nothing reported
}

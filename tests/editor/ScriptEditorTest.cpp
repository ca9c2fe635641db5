/*
 * Drives a ScriptEditor with simulated keys, raw text events and clipboard pastes, and checks the
 * JSON document it reports through its change callback. A Harness builds the editor from a JSON
 * string, records every reported document and element kind, and places the caret or a selection by
 * block number and offset before input is sent. Most checks compare the last report written back
 * to JSON, so a case passes only if its input produced a report. The cases cover the Enter/Tab
 * flow between screenplay kinds, typed patterns and their Backspace undo, key bindings, undo
 * grouping, placeholders, menu placement, and how plain and rich pastes become blocks, marks and
 * links.
 */
#include "ui/core/Json.h"
#include "ui/editor/ScriptContextMenu.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/UndoHistory.h"


#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

namespace {

// One editor under test with two callbacks: each document the editor reports is appended to
// reports, and each element kind to kinds. reports and kinds are declared before editor, so they
// exist before the editor that calls into them, including any call made while it is built, and are
// destroyed after it.
struct Harness
{
    // The callbacks capture this, so a Harness must not be copied or moved once it is built; every
    // test keeps it as a local.
    explicit Harness(const char *json)
        : editor(parseJson(json), [this](const Value &doc) { reports.push_back(doc); },
                 [this](const QString &kind) { kinds.push_back(kind); })
    {
    }
    // Places the caret in block `block` at `offset` (-1: its end).
    void caret(int block, int offset = -1)
    {
        const QTextBlock b = editor.document()->findBlockByNumber(block);
        QTextCursor c(b);
        // A block's length counts its closing separator, so length() - 1 is the end of its text.
        // For "JOHN" (length 5), offset -1 puts the caret at 4, after the N.
        c.setPosition(b.position() + (offset < 0 ? b.length() - 1 : offset));
        // Setting the cursor moves the caret, and a caret move is what triggers an element-kind
        // report, as the Reports test shows.
        editor.setTextCursor(c);
    }
    void select(int fromBlock, int fromOffset, int toBlock, int toOffset)
    {
        QTextCursor c(editor.document());
        // The first setPosition fixes the anchor and the KeepAnchor one moves the other end.
        // Offsets count from each block's own start, so select(1, 4, 1, 7) on "one two three"
        // selects "two".
        c.setPosition(editor.document()->findBlockByNumber(fromBlock).position() + fromOffset);
        c.setPosition(editor.document()->findBlockByNumber(toBlock).position() + toOffset, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }
    // Serialises the last reported document; with no report it is the empty string, so any
    // expected JSON fails when the input reported nothing.
    std::string stored() const { return reports.empty() ? std::string() : writeJson(reports.back()); }
    int caretBlock() const { return editor.textCursor().blockNumber(); }

    std::vector<Value> reports;
    std::vector<QString> kinds;
    ScriptEditor editor;
};

// One press and release sent straight to the widget through QTest, so the key passes through the
// editor's own key handling, bindings included.
void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, key, mods);
}

} // namespace

// One keyboard scenario: the starting document, the caret's block and offset (-1 meaning the end
// of the block), the keys pressed in order, the expected last report, and the block the caret
// should end in.
struct FlowCase
{
    const char *name;
    const char *doc;
    int block;
    int offset;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char *expected;
    int caretBlock;
};

// Enter and Tab step between screenplay kinds. After an empty scene heading Enter gives an action,
// and after a cue it gives dialogue. A new paragraph goes to a scene heading with Tab and to a
// shot with Shift-Tab, and an action goes to a character cue with Tab. A list item or code block
// is lifted to a scene heading by Tab, the code newline becoming a hardBreak.
TEST(KeyboardFlow, EnterTabAndShiftTab)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Each expected value is the whole document, so every case also checks that neighbouring
    // blocks stay put and that a trailing paragraph is present. The last case starts without one
    // and gets it back.
    const FlowCase cases[] = {
        {"empty scene heading, Enter", R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}}, R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"action"},{"type":"paragraph"}]})", 1},
        {"character cue, Enter at its end",
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JOHN"}]},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}},
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JOHN"}]},{"type":"dialogue"},{"type":"paragraph"}]})", 1},
        {"cue ending in a mention and a space",
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"mention","attrs":{"id":"1","label":"JO","mentionSuggestionChar":"@"}},{"type":"text","text":" "}]},{"type":"paragraph"}]})",
         0, -1, {{Qt::Key_Return, none}},
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"mention","attrs":{"id":"1","label":"JO","mentionSuggestionChar":"@"}},{"type":"text","text":" "}]},{"type":"dialogue"},{"type":"paragraph"}]})", 1},
        {"Enter inside a cue splits it",
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JOHN"}]},{"type":"paragraph"}]})", 0, 2,
         {{Qt::Key_Return, none}},
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JO"}]},{"type":"character","content":[{"type":"text","text":"HN"}]},{"type":"paragraph"}]})", 1},
        {"Enter at the start of a cue puts a paragraph above",
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JOHN"}]},{"type":"paragraph"}]})", 0, 0,
         {{Qt::Key_Return, none}},
         R"({"type":"doc","content":[{"type":"paragraph"},{"type":"character","content":[{"type":"text","text":"JOHN"}]},{"type":"paragraph"}]})", 1},
        {"action with text, Enter, Tab",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go"}]},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}, {Qt::Key_Tab, none}},
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go"}]},{"type":"sceneHeading"},{"type":"paragraph"}]})", 1},
        {"action with text, Enter, Shift-Tab",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go"}]},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}, {Qt::Key_Backtab, shift}},
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go"}]},{"type":"shot"},{"type":"paragraph"}]})", 1},
        {"empty action, Enter", R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}}, R"({"type":"doc","content":[{"type":"action"},{"type":"sceneHeading"},{"type":"paragraph"}]})", 1},
        {"empty shot, Enter", R"({"type":"doc","content":[{"type":"shot"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}}, R"({"type":"doc","content":[{"type":"shot"},{"type":"paragraph"},{"type":"paragraph"}]})", 1},
        {"dialogue, parenthetical, transition", R"({"type":"doc","content":[{"type":"dialogue"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Return, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Return, none},
          {Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Return, none}},
         R"({"type":"doc","content":[{"type":"dialogue"},{"type":"parenthetical"},{"type":"transition"},{"type":"sceneHeading"},{"type":"paragraph"}]})", 3},
        {"Tab on a shot, Shift-Tab on a scene heading",
         R"({"type":"doc","content":[{"type":"shot"},{"type":"sceneHeading"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Tab, none}}, R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"sceneHeading"},{"type":"paragraph"}]})", 0},
        {"Shift-Tab on a scene heading", R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"paragraph"}]})", 0, -1,
         {{Qt::Key_Backtab, shift}}, R"({"type":"doc","content":[{"type":"shot"},{"type":"paragraph"}]})", 0},
        {"Tab in a list item lifts it out",
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]},{"type":"paragraph"}]})",
         0, -1, {{Qt::Key_Tab, none}},
         R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"x"}]},{"type":"paragraph"}]})", 0},
        {"Tab in a code block",
         R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"a\nb"}]},{"type":"paragraph"}]})",
         0, -1, {{Qt::Key_Tab, none}},
         R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]},{"type":"paragraph"}]})", 0},
        {"Backspace in an empty first scene heading", R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"paragraph"}]})",
         0, -1, {{Qt::Key_Backspace, none}}, R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})", 0},
        {"Backspace joins into the block before",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a"}]},{"type":"dialogue","content":[{"type":"text","text":"b"}]},{"type":"paragraph"}]})",
         1, 0, {{Qt::Key_Backspace, none}},
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})", 0},
        {"Delete removes an empty block",
         R"({"type":"doc","content":[{"type":"action"},{"type":"dialogue","content":[{"type":"text","text":"b"}]},{"type":"paragraph"}]})",
         0, 0, {{Qt::Key_Delete, none}},
         R"({"type":"doc","content":[{"type":"dialogue","content":[{"type":"text","text":"b"}]},{"type":"paragraph"}]})", 0},
        {"the trailing paragraph returns", R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a"}]}]})",
         0, -1, {{Qt::Key_Tab, none}},
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"a"}]},{"type":"paragraph"}]})", 0},
    };
    // A fresh Harness per case keeps one case's edits and reports out of the next; failures carry
    // the case name.
    for (const FlowCase &c : cases) {
        Harness h(c.doc);
        h.caret(c.block, c.offset);
        // The keys go straight to the editor widget, which the Harness never shows.
        for (const auto &[key, mods] : c.keys)
            press(&h.editor, key, mods);
        EXPECT_EQ(h.stored(), c.expected) << c.name;
        // The caret check catches flows whose document is right but whose caret stays behind or
        // skips a block; the dialogue case must end on block 3, its new scene heading.
        EXPECT_EQ(h.caretBlock(), c.caretBlock) << c.name;
    }
}

// A selection that starts and ends mid-text changes the kind of every block it touches. Enter over
// a selected word removes the word and splits the block where it was.
TEST(KeyboardFlow, TabOverASelectionAndEnterOverAWord)
{
    Harness h(R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"INT"}]},{"type":"action","content":[{"type":"text","text":"one two three"}]},{"type":"character","content":[{"type":"text","text":"JO"}]},{"type":"paragraph"}]})");
    // Runs from offset 1 of the scene heading to offset 1 of the cue; Tab turns all three blocks
    // into actions, their text unchanged.
    h.select(0, 1, 2, 1);
    press(&h.editor, Qt::Key_Tab);
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"INT"}]},{"type":"action","content":[{"type":"text","text":"one two three"}]},{"type":"action","content":[{"type":"text","text":"JO"}]},{"type":"paragraph"}]})");
    h.select(1, 4, 1, 7);
    // Enter over "two" leaves "one " and " three" as two action blocks, each keeping the space on
    // its side.
    press(&h.editor, Qt::Key_Return);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(1)), R"({"type":"action","content":[{"type":"text","text":"one "}]})");
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(2)), R"({"type":"action","content":[{"type":"text","text":" three"}]})");
}

// Writes a heading, an action, a cue and a line of dialogue with typed text, Enter and Tab alone;
// letters are stored exactly as typed, lowercase included.
TEST(KeyboardFlow, WritingASceneWithEnterAndTabAlone)
{
    Harness h(R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"paragraph"}]})");
    h.caret(0);
    QTest::keyClicks(&h.editor, "int. park - day");
    press(&h.editor, Qt::Key_Return);
    QTest::keyClicks(&h.editor, "Birds sing.");
    // After an action line with text Enter gives a paragraph; Tab steps it to the character cue.
    press(&h.editor, Qt::Key_Return);
    // Three Tabs step the new paragraph through scene heading and action to the character cue, the
    // same steps the flow cases show one at a time.
    press(&h.editor, Qt::Key_Tab);
    press(&h.editor, Qt::Key_Tab);
    press(&h.editor, Qt::Key_Tab);
    QTest::keyClicks(&h.editor, "ann");
    // Enter after a cue with text opens a dialogue line, into which "Hello." is typed.
    press(&h.editor, Qt::Key_Return);
    QTest::keyClicks(&h.editor, "Hello.");
    EXPECT_EQ(h.stored(),
              R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"int. park - day"}]},)"
              R"({"type":"action","content":[{"type":"text","text":"Birds sing."}]},{"type":"character","content":[{"type":"text","text":"ann"}]},)"
              R"({"type":"dialogue","content":[{"type":"text","text":"Hello."}]},{"type":"paragraph"}]})");
}

// Each pattern turns into its structure or mark as soon as its last character is typed, and one
// Backspace straight after restores the literal text in the block's original kind. For example, "#
// " in an action becomes a level-1 heading, then an action holding "# " again.
TEST(KeyboardFlow, TypedPatternsAndTheirBackspaceUndo)
{
    // kind is the type of the empty starting block; converted and afterBackspace are the first
    // block's JSON after typing and after one Backspace.
    struct Case
    {
        const char *name;
        const char *kind;
        const char *typed;
        const char *converted;
        const char *afterBackspace;
    };
    const Case cases[] = {
        {"heading in an action line", "action", "# ",
         R"({"type":"heading","attrs":{"level":1}})", R"({"type":"action","content":[{"type":"text","text":"# "}]})"},
        {"level 3 heading", "paragraph", "### ",
         R"({"type":"heading","attrs":{"level":3}})", R"({"type":"paragraph","content":[{"type":"text","text":"### "}]})"},
        {"bullet list in a paragraph", "paragraph", "- ",
         R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]})",
         R"({"type":"paragraph","content":[{"type":"text","text":"- "}]})"},
        {"numbered list", "paragraph", "3. ",
         R"({"type":"orderedList","attrs":{"start":3,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph"}]}]})",
         R"({"type":"paragraph","content":[{"type":"text","text":"3. "}]})"},
        {"quotation", "dialogue", "> ", R"({"type":"blockquote","content":[{"type":"dialogue"}]})",
         R"({"type":"dialogue","content":[{"type":"text","text":"> "}]})"},
        {"code block with language", "paragraph", "```js ", R"({"type":"codeBlock","attrs":{"language":"js"}})",
         R"({"type":"paragraph","content":[{"type":"text","text":"```js "}]})"},
        {"bold", "action", "**hi**",
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"hi"}]})",
         R"({"type":"action","content":[{"type":"text","text":"**hi**"}]})"},
        {"italic", "action", "a _b_",
         R"({"type":"action","content":[{"type":"text","text":"a "},{"type":"text","marks":[{"type":"italic"}],"text":"b"}]})",
         R"({"type":"action","content":[{"type":"text","text":"a _b_"}]})"},
        {"inline code", "action", "`x`", R"({"type":"action","content":[{"type":"text","marks":[{"type":"code"}],"text":"x"}]})",
         R"({"type":"action","content":[{"type":"text","text":"`x`"}]})"},
    };
    for (const Case &c : cases) {
        // The starting document is one empty block of the chosen kind followed by a paragraph;
        // kind "dialogue" gives {"type":"dialogue"} and then the paragraph.
        const std::string doc = std::string(R"({"type":"doc","content":[{"type":")") + c.kind + R"("},{"type":"paragraph"}]})";
        Harness h(doc.c_str());
        h.caret(0);
        QTest::keyClicks(&h.editor, c.typed);
        // Only the first block is compared, so a pattern that also adds or keeps blocks after it
        // does not affect the check.
        EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), c.converted) << c.name;
        // The Backspace comes right after the conversion with no other input between, which is the
        // case that undoes it.
        press(&h.editor, Qt::Key_Backspace);
        EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), c.afterBackspace) << c.name;
    }
}

// The same "- " that makes a bullet list in a paragraph stays literal text in a dialogue line.
TEST(KeyboardFlow, PatternsThatDoNotApply)
{
    Harness h(R"({"type":"doc","content":[{"type":"dialogue"},{"type":"paragraph"}]})");
    h.caret(0);
    QTest::keyClicks(&h.editor, "- x");
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"dialogue","content":[{"type":"text","text":"- x"}]})");
}

// A fence with a language is completed by Enter: "~~~py" then Enter gives an empty code block with
// language py. Shift+Enter inside it leaves the block, adding a paragraph after it and moving the
// caret to block 1.
TEST(KeyboardFlow, CodeFenceEndedByEnter)
{
    Harness h(R"({"type":"doc","content":[{"type":"paragraph"}]})");
    h.caret(0);
    QTest::keyClicks(&h.editor, "~~~py");
    press(&h.editor, Qt::Key_Return);
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":"py"}},{"type":"paragraph"}]})");
    QTest::keyClicks(&h.editor, "x");
    press(&h.editor, Qt::Key_Return, Qt::ShiftModifier); // leaves the code block
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":"py"},"content":[{"type":"text","text":"x"}]},{"type":"paragraph"},{"type":"paragraph"}]})");
    EXPECT_EQ(h.caretBlock(), 1);
}

TEST(KeyboardFlow, HorizontalRuleGoesBeforeTheBlock)
{
    Harness h(R"({"type":"doc","content":[{"type":"paragraph"}]})");
    h.caret(0);
    // Typing "---" in the empty paragraph puts a horizontal rule before it and keeps the
    // paragraph, with the caret, for more text.
    QTest::keyClicks(&h.editor, "---");
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})");
}

// Ctrl+B twice switches bold on and off on the selected word, and Ctrl+Shift+S then gives strike.
// Ctrl+Alt+2 makes a level-2 heading, and pressing it again makes a paragraph, not the action the
// block had been.
TEST(KeyboardFlow, MarksAndHeadingsByKey)
{
    Harness h(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"word"}]},{"type":"paragraph"}]})");
    h.select(0, 0, 0, 4);
    press(&h.editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"word"}]})");
    press(&h.editor, Qt::Key_B, Qt::ControlModifier);
    press(&h.editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","marks":[{"type":"strike"}],"text":"word"}]})");
    press(&h.editor, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)["attrs"]), R"({"level":2})");
    press(&h.editor, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(h.reports.back()["content"].at(0)["type"].toStdString(), "paragraph");
    // A line break inside the block, then a toggled mark for the next typed text.
    h.caret(0);
    press(&h.editor, Qt::Key_Return, Qt::ShiftModifier);
    press(&h.editor, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(&h.editor, "it");
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)),
              R"({"type":"paragraph","content":[{"type":"text","marks":[{"type":"strike"}],"text":"word"},{"type":"hardBreak","marks":[{"type":"strike"}]},{"type":"text","marks":[{"type":"italic"},{"type":"strike"}],"text":"it"}]})");
}

// Each binding gets its own editor with "word" selected in an action line, so no case sees
// another's result. List and quote bindings wrap the block, Ctrl+Alt+0 makes a paragraph, and a
// keypad 1 held with Ctrl+Alt still counts as the heading key.
TEST(KeyboardFlow, StandardBindingsOnASelectedLine)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *expected;
    } cases[] = {
        {Qt::Key_U, ctrl, R"({"type":"action","content":[{"type":"text","marks":[{"type":"underline"}],"text":"word"}]})"},
        {Qt::Key_E, ctrl, R"({"type":"action","content":[{"type":"text","marks":[{"type":"code"}],"text":"word"}]})"},
        {Qt::Key_B, ctrlShift, R"({"type":"blockquote","content":[{"type":"action","content":[{"type":"text","text":"word"}]}]})"},
        {Qt::Key_7, ctrlShift, R"({"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"word"}]}]}]})"},
        {Qt::Key_Asterisk, ctrlShift, R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"word"}]}]}]})"},
        {Qt::Key_0, ctrlAlt, R"({"type":"paragraph","content":[{"type":"text","text":"word"}]})"},
        {Qt::Key_C, ctrlAlt, R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"word"}]})"},
        {Qt::Key_1, ctrlAlt | Qt::KeypadModifier, R"({"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"word"}]})"},
        // No heading with Shift held: Ctrl+Alt is AltGr on Windows, and the text it carries is typed.
        {Qt::Key_1, ctrlAlt | Qt::ShiftModifier, R"({"type":"action","content":[{"type":"text","text":"1"}]})"},
    };
    for (const auto &c : cases) {
        Harness h(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"word"}]},{"type":"paragraph"}]})");
        h.select(0, 0, 0, 4);
        press(&h.editor, c.key, c.mods);
        // The failure message is the pressed combination written as a key sequence, such as
        // "Ctrl+U".
        EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), c.expected) << QKeySequence(c.key | c.mods).toString().toStdString();
    }
}

// "ab" and "cd" are typed at clock times 0 and 600, giving two undo steps, while the letters
// within each group, typed at the same time, join into one. Two undos return to the empty action,
// and Ctrl+Shift+Z and Ctrl+Y each redo one step.
TEST(KeyboardFlow, UndoJoinsQuickChanges)
{
    Harness h(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})");
    h.caret(0);
    qint64 now = 0;
    // The undo history reads time through this callable; capturing now by reference lets the test
    // move the clock between keystrokes.
    h.editor.undoHistory()->setClock([&now] { return now; });
    QTest::keyClicks(&h.editor, "ab");
    now += 600;
    QTest::keyClicks(&h.editor, "cd");
    press(&h.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","text":"ab"}]})");
    press(&h.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action"})");
    press(&h.editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","text":"ab"}]})");
    press(&h.editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","text":"abcd"}]})");
}

// Select All then Delete removes every block and leaves one empty paragraph, in which the generic
// placeholder is shown.
TEST(KeyboardFlow, SelectAllAndDeleteLeavesOneParagraph)
{
    Harness h(R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"A"}]},{"type":"action","content":[{"type":"text","text":"B"}]},{"type":"paragraph"}]})");
    h.caret(0);
    press(&h.editor, Qt::Key_A, Qt::ControlModifier);
    press(&h.editor, Qt::Key_Delete);
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"paragraph"}]})");
    const QTextBlock shown = h.editor.placeholderBlock();
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(h.editor.placeholderText(shown), "Start writing...");
}

TEST(Reports, ElementTypeOnlyWhenTheCaretMoves)
{
    Harness h(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a"}]},{"type":"dialogue"},{"type":"paragraph"}]})");
    // The construction's own reports are cleared, so only kinds reported from here on count.
    h.kinds.clear();
    h.caret(1);
    ASSERT_FALSE(h.kinds.empty());
    EXPECT_EQ(h.kinds.back(), "dialogue");
    const auto reportsBefore = h.reports.size();
    const auto kindsBefore = h.kinds.size();
    // Tab changes the dialogue's kind under a resting caret: one document report and no kind
    // report.
    press(&h.editor, Qt::Key_Tab);
    EXPECT_EQ(h.kinds.size(), kindsBefore); // the caret stayed: no element-type report
    EXPECT_EQ(h.reports.size(), reportsBefore + 1);
    // Moving the caret reports the new block's kind and no document, since nothing in it changed.
    h.caret(0);
    EXPECT_EQ(h.kinds.back(), "action");
    EXPECT_EQ(h.reports.size(), reportsBefore + 1); // a selection step changes nothing
}

// A stored script with an unknown node kind ("mystery") is not reported back on load or on a caret
// move, and reportsChanges() is false. What was stored is therefore kept until the user edits. The
// first edit reports a document whose only block is a paragraph holding the typed "x".
TEST(Reports, UnreadableStoredScriptIsNotOverwrittenUntilAnEdit)
{
    Harness h(R"({"type":"doc","content":[{"type":"mystery"}]})");
    EXPECT_TRUE(h.reports.empty());
    EXPECT_FALSE(h.editor.reportsChanges());
    h.caret(0);
    EXPECT_TRUE(h.reports.empty());
    QTest::keyClicks(&h.editor, "x");
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.stored(), R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]})");
}

// The placeholder is shown only for an empty block at the caret, and its text depends on the
// block's kind. An action with text, an empty heading, and a paragraph in a document that already
// has text show none.
TEST(Placeholders, ShownForTheEmptyBlockAtTheCaret)
{
    Harness h(R"({"type":"doc","content":[{"type":"sceneHeading"},{"type":"action","content":[{"type":"text","text":"a"}]},{"type":"heading","attrs":{"level":1}},{"type":"paragraph"}]})");
    h.caret(0);
    QTextBlock shown = h.editor.placeholderBlock();
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(h.editor.placeholderText(shown), "INT./EXT. PLACE - TIME OF DAY");
    h.caret(1);
    EXPECT_FALSE(h.editor.placeholderBlock().isValid());
    h.caret(2); // empty heading: none
    EXPECT_FALSE(h.editor.placeholderBlock().isValid());
    h.caret(3); // paragraph in a document with text: none
    EXPECT_FALSE(h.editor.placeholderBlock().isValid());
}

TEST(ContextMenu, PositionsWithinTheWindow)
{
    const QSize window(1200, 800);
    // In a 1200x800 window, x 1150 is pulled in to 1020 and y 700 (below) to 480, while a point
    // with room, such as (100, 100), is kept as it is.
    EXPECT_EQ(ScriptContextMenu::placeWithin({1150, 100}, window), QPoint(1020, 100));
    EXPECT_EQ(ScriptContextMenu::placeWithin({100, 700}, window), QPoint(100, 480));
    EXPECT_EQ(ScriptContextMenu::placeWithin({100, 100}, window), QPoint(100, 100));
}

// Plain text pasted mid-word keeps its newline as a hardBreak and splits around the caret: "x\ny"
// at offset 1 of "ab" gives "ax", a break, then "yb". Markup whose divs carry class names becomes
// blocks of those kinds, bold included.
TEST(Paste, MarkupBecomesContentAndPlainTextKeepsLineBreaks)
{
    Harness h(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})");
    h.caret(0, 1);
    QGuiApplication::clipboard()->setText("x\ny");
    press(&h.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"ax"},{"type":"hardBreak"},{"type":"text","text":"yb"}]})");
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is created with
    // new and not deleted here.
    auto *rich = new QMimeData;
    rich->setHtml("<div class=\"character\">JO</div><div class=\"dialogue\">Hi <b>there</b></div>");
    QGuiApplication::clipboard()->setMimeData(rich);
    // The caret goes to the start of the trailing empty paragraph, so the pasted cue becomes block
    // 1 and the dialogue block 2.
    h.caret(1, 0);
    press(&h.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(2)),
              R"({"type":"dialogue","content":[{"type":"text","text":"Hi "},{"type":"text","marks":[{"type":"bold"}],"text":"there"}]})");
}

TEST(Links, TypedAddressesAndPastedOnes)
{
    Harness h(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})");
    h.caret(0);
    QTest::keyClicks(&h.editor, "see example.com now");
    EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"see "},{"type":"text","marks":[{"type":"link","attrs":{"href":"http://example.com","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":"example.com"},{"type":"text","text":" now"}]})");
    // "e.g." is no address.
    Harness plain(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})");
    plain.caret(0);
    QTest::keyClicks(&plain.editor, "e.g. this");
    EXPECT_EQ(writeJson(plain.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","text":"e.g. this"}]})");
    // One address pasted over a selection links it.
    plain.select(0, 5, 0, 9);
    QGuiApplication::clipboard()->setText("https://reelquill.app");
    press(&plain.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(plain.reports.back()["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"e.g. "},{"type":"text","marks":[{"type":"link","attrs":{"href":"https://reelquill.app","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":"this"}]})");
}

namespace {

// JSON of a text node with a link mark, its attributes in the order the editor writes them. href
// and text are spliced in without JSON escaping, so they must need none.
std::string linked(const char *href, const char *text)
{
    return std::string(R"({"type":"text","marks":[{"type":"link","attrs":{"href":")") + href
           + R"(","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":")" + text + "\"}";
}

} // namespace

// Pasted text goes through the same mark patterns and address detection as typing, whether it
// arrives as plain text or markup. Markers inside code or words, around spaces or across a line
// break stay literal. Schemes match in any letter case, and surrounding parentheses and a final
// full stop stay outside the link. Existing anchors keep their href, and numbered lines become a
// list.
TEST(Paste, MarkPatternsAndAddressesInPastedText)
{
    struct Case
    {
        const char *name;
        const char *clipboard;
        bool html;
        std::string expected; // the first block after pasting into an empty action line
    };
    const Case cases[] = {
        {"bold and an address", "**loud** and example.org", false,
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"loud"},{"type":"text","text":" and "},)"
             + linked("http://example.org", "example.org") + "]}"},
        {"every mark pattern", "__a__ _b_ *c* ~~d~~ `e` end", false,
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"a"},{"type":"text","text":" "},)"
         R"({"type":"text","marks":[{"type":"italic"}],"text":"b"},{"type":"text","text":" "},{"type":"text","marks":[{"type":"italic"}],"text":"c"},)"
         R"({"type":"text","text":" "},{"type":"text","marks":[{"type":"strike"}],"text":"d"},{"type":"text","text":" "},)"
         R"({"type":"text","marks":[{"type":"code"}],"text":"e"},{"type":"text","text":" end"}]})"},
        {"markers inside code, inside words and around spaces stay", "`**x**` 2*3*4 a * b * snake_case_name", false,
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"code"}],"text":"**x**"},{"type":"text","text":" 2*3*4 a * b * snake_case_name"}]})"},
        {"no mark across a line break", "* one\n* two", false,
         R"({"type":"action","content":[{"type":"text","text":"* one"},{"type":"hardBreak"},{"type":"text","text":"* two"}]})"},
        {"schemes in any letter case", "(MAILTO:ann@example.com) or HTTPS://EXAMPLE.COM/x.", false,
         R"({"type":"action","content":[{"type":"text","text":"("},)" + linked("MAILTO:ann@example.com", "MAILTO:ann@example.com")
             + R"(,{"type":"text","text":") or "},)" + linked("HTTPS://EXAMPLE.COM/x", "HTTPS://EXAMPLE.COM/x") + R"(,{"type":"text","text":"."}]})"},
        {"markup: patterns and addresses, links kept",
         "<div class=\"action\">**loud** <a href=\"https://x.com\">example.org</a> and reelquill.app</div>", true,
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"loud"},{"type":"text","text":" "},)"
             + linked("https://x.com", "example.org") + R"(,{"type":"text","text":" and "},)" + linked("http://reelquill.app", "reelquill.app")
             + "]}"},
        {"markup: inline code keeps its markers", "<div class=\"action\"><code>*x*</code> *y*</div>", true,
         R"({"type":"action","content":[{"type":"text","marks":[{"type":"code"}],"text":"*x*"},{"type":"text","text":" "},)"
         R"({"type":"text","marks":[{"type":"italic"}],"text":"y"}]})"},
        {"numbered lines", "1. **milk**\n2. eggs", false,
         R"({"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[)"
         R"({"type":"text","marks":[{"type":"bold"}],"text":"milk"}]}]},{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"eggs"}]}]}]})"},
    };
    for (const Case &c : cases) {
        // Every failure inside this iteration is prefixed with the case name.
        SCOPED_TRACE(c.name);
        Harness h(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})");
        h.caret(0);
        auto *data = new QMimeData;
        // Only HTML or only plain text is put on the clipboard, so each case goes through exactly
        // one paste path.
        if (c.html)
            data->setHtml(QString::fromUtf8(c.clipboard));
        else
            data->setText(QString::fromUtf8(c.clipboard));
        QGuiApplication::clipboard()->setMimeData(data);
        press(&h.editor, Qt::Key_V, Qt::ControlModifier);
        // Stops the case when nothing was reported, since back() on an empty vector would be
        // undefined.
        ASSERT_FALSE(h.reports.empty());
        EXPECT_EQ(writeJson(h.reports.back()["content"].at(0)), c.expected);
    }
}

TEST(Paste, PatternsLookAtTheTextAroundThePasteAndNotIntoCode)
{
    // Pasted inside a word, the markers do not follow white space.
    Harness word(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})");
    // Offset 1 puts the caret between "a" and "b", so "*x*" has letters on both sides and stays
    // literal: "a*x*b".
    word.caret(0, 1);
    QGuiApplication::clipboard()->setText("*x*");
    press(&word.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(word.reports.back()["content"].at(0)), R"({"type":"action","content":[{"type":"text","text":"a*x*b"}]})");
    // Text already there is left as it is; only the pasted text takes marks.
    Harness around(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"*kept* "}]},{"type":"paragraph"}]})");
    // The caret is after "*kept* "; that text already matches the italic pattern yet stays as it
    // is, and only the pasted "*new*" gets italic.
    around.caret(0);
    QGuiApplication::clipboard()->setText("*new*");
    press(&around.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(around.reports.back()["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"*kept* "},{"type":"text","marks":[{"type":"italic"}],"text":"new"}]})");
    // In a code block, plain or rich, the text stays as it is.
    Harness code(R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":null}},{"type":"paragraph"}]})");
    code.caret(0);
    auto *rich = new QMimeData;
    rich->setHtml("<p><b>**x**</b> example.org</p>");
    rich->setText("**x** example.org");
    // The clipboard holds both HTML and plain text. In the code block the result is that text with
    // no bold from <b>, no mark from ** and no link.
    QGuiApplication::clipboard()->setMimeData(rich);
    press(&code.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(code.reports.back()["content"].at(0)),
              R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"**x** example.org"}]})");
    // Rich text holding one address links the selection.
    Harness selected(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"the site"}]},{"type":"paragraph"}]})");
    // Offsets 4 to 8 of "the site" select "site", which the pasted single anchor then links.
    selected.select(0, 4, 0, 8);
    auto *address = new QMimeData;
    address->setHtml("<a href=\"https://reelquill.app\">https://reelquill.app</a>");
    QGuiApplication::clipboard()->setMimeData(address);
    press(&selected.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(selected.reports.back()["content"].at(0)),
              R"({"type":"action","content":[{"type":"text","text":"the "},)" + linked("https://reelquill.app", "site") + "]}");
}

// The list starts at the first line's number, so "4. milk" gives start 4. The list takes the empty
// paragraph's place and a new trailing paragraph follows it.
TEST(Paste, NumberedLinesBecomeANumberedList)
{
    Harness h(R"({"type":"doc","content":[{"type":"paragraph"}]})");
    h.caret(0);
    QGuiApplication::clipboard()->setText("4. milk\n5. eggs");
    press(&h.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(h.stored(),
              R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":4,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]},{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"eggs"}]}]}]},{"type":"paragraph"}]})");
}

namespace {

// Key presses as the window system delivers them: each event's text, with no key code a binding
// knows.
void typeEvents(QWidget *w, const QStringList &texts, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    // Press and release go out as a pair through sendEvent, which delivers them at once, so the
    // editor has handled each string before the next one. held applies to both events.
    for (const QString &text : texts) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, held, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, held, text);
        QApplication::sendEvent(w, &release);
    }
}

void pasteHtml(Harness &h, const char *html)
{
    // Puts HTML alone on the clipboard, with no plain text, so the paste has to read the markup;
    // the clipboard owns the new QMimeData.
    auto *data = new QMimeData;
    data->setHtml(QString::fromUtf8(html));
    QGuiApplication::clipboard()->setMimeData(data);
    press(&h.editor, Qt::Key_V, Qt::ControlModifier);
}

std::string block(const char *type, const char *text)
{
    // JSON of a block of the given type holding one unmarked text node. Nothing is escaped, so the
    // text must contain no quote or backslash.
    return std::string(R"({"type":")") + type + R"(","content":[{"type":"text","text":")" + text + "\"}]}";
}

} // namespace

// Each case builds a fresh editor, sends its input and compares the whole stored document. The
// typing cases rebuild characters split over events, drop stray surrogates, control characters and
// Ctrl-held text, and check how much Backspace removes. The paste cases check how div classes map
// to kinds and how pasted blocks merge with the line they land in.
TEST(TypedAndPasted, TheDocumentKeepsEveryCharacterAndEveryBlockKind)
{
    const QString emoji = QString::fromUtf8("😀");
    const QString clef = QString::fromUtf8("𝄞");
    const auto u = [](const char *utf8) { return QString::fromUtf8(utf8); };
    // Three emoji joined by two U+200D, each emoji two UTF-16 units, so family.size() is 2 + 1 + 2
    // + 1 + 2 = 8.
    const QString family = u("👨\u200D👩\u200D👧");
    const std::string emptyAction = R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})";
    const char *headingAndAction = R"(<div class="scene-heading">INT. PASTE - DAY</div><div class="action">Pasted action.</div>)";
    struct Case
    {
        const char *name;
        std::string doc;
        int block;
        int offset;
        std::function<void(Harness &)> input;
        std::string expected;
    };
    const Case cases[] = {
        {"characters beyond U+FFFF, each pair in one event or in two",
         R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})", 0, -1,
         [&](Harness &h) {
             // The clef is sent as its high and then its low surrogate in two separate events, and
             // is still stored as one character between "m" and "n".
             typeEvents(&h.editor, {"k", QString::fromUtf8("€"), "l", emoji, "m", clef.left(1), clef.mid(1), "n",
                                    QString::fromUtf8("👍"), "o"});
         },
         R"({"type":"doc","content":[)" + block("action", "k€l😀m𝄞n👍o") + R"(,{"type":"paragraph"}]})"},
        {"a half of a pair alone is no character", R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})", 0, -1,
         [&](Harness &h) { typeEvents(&h.editor, {"a", emoji.left(1), "b", emoji.mid(1), "c"}); },
         R"({"type":"doc","content":[)" + block("action", "abc") + R"(,{"type":"paragraph"}]})"},
        {"Backspace takes such a character away whole", R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})", 0, -1,
         [&](Harness &h) {
             typeEvents(&h.editor, {"a", emoji, clef});
             // One Backspace after the clef removes both of its UTF-16 units, leaving "a😀".
             press(&h.editor, Qt::Key_Backspace);
         },
         R"({"type":"doc","content":[)" + block("action", "a😀") + R"(,{"type":"paragraph"}]})"},
        {"format characters: joiners, direction marks, the soft hyphen, the word joiner", emptyAction, 0, -1,
         [&](Harness &h) {
             // The zero-width non-joiner, soft hyphen, word joiner and both direction marks are
             // kept in the text, not dropped as invisible.
             typeEvents(&h.editor, {u("می"), u("\u200C"), u("خواهم"), u(" a"), u("\u00AD"), u("b\u2060c"), u("\u200E"), u("\u200F")});
             // Some layouts type the joiners with Ctrl+Shift.
             typeEvents(&h.editor, {u("\u200D")}, Qt::ControlModifier | Qt::ShiftModifier);
         },
         R"({"type":"doc","content":[)" + block("action", "می\u200Cخواهم a\u00ADb\u2060c\u200E\u200F\u200D") + R"(,{"type":"paragraph"}]})"},
        {"a family joined by U+200D, in one event and one character at a time", emptyAction, 0, -1,
         [&](Harness &h) {
             typeEvents(&h.editor, {family, u("|")});
             // mid(i, 1) sends one UTF-16 unit per event, eight events in all, splitting every
             // surrogate pair. The stored result matches the family typed in a single event.
             for (qsizetype i = 0; i < family.size(); ++i)
                 typeEvents(&h.editor, {family.mid(i, 1)});
         },
         R"({"type":"doc","content":[)" + block("action", "👨\u200D👩\u200D👧|👨\u200D👩\u200D👧") + R"(,{"type":"paragraph"}]})"},
        {"control characters, and text with Ctrl held, are not typed", emptyAction, 0, -1,
         [&](Harness &h) {
             // \r, \t, escape, DEL and \x01 arrive as event text with no key code and are not
             // inserted, so only "a" and "b" remain.
             typeEvents(&h.editor, {u("a"), u("\x01"), u("\x1b"), u("\r"), u("\t"), u("\x7f"), u("b")});
             // Text with Ctrl alone held is dropped.
             typeEvents(&h.editor, {u("z")}, Qt::ControlModifier);
         },
         R"({"type":"doc","content":[)" + block("action", "ab") + R"(,{"type":"paragraph"}]})"},
        {"a paragraph separator typed becomes a line break", emptyAction, 0, -1,
         [&](Harness &h) { typeEvents(&h.editor, {u("a\u2029b")}); },
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a"},{"type":"hardBreak"},)"
         R"({"type":"text","text":"b"}]},{"type":"paragraph"}]})"},
        {"Backspace takes away a joined emoji whole: a family, a skin tone, a flag, a keycap", emptyAction, 0, -1,
         [&](Harness &h) {
             // Each round types "x" and an emoji, then one Backspace removes the whole emoji with
             // its joiners, skin-tone modifier, regional indicators or keycap marks, so four
             // rounds leave "xxxx".
             for (const QString &emoji : {family, u("👍🏽"), u("🇫🇷"), u("1\uFE0F\u20E3")}) {
                 typeEvents(&h.editor, {u("x"), emoji});
                 press(&h.editor, Qt::Key_Backspace);
             }
         },
         R"({"type":"doc","content":[)" + block("action", "xxxx") + R"(,{"type":"paragraph"}]})"},
        {"Backspace after a non-joiner, an accent or a vowel sign takes that alone", emptyAction, 0, -1,
         [&](Harness &h) {
             // Here Backspace removes only the last code point: the non-joiner after ی, the
             // combining acute after e, the vowel sign of कि, and the joiner after a. The four
             // base letters remain.
             for (const char *typed : {"ی\u200C", "e\u0301", "कि", "a\u200D"}) {
                 typeEvents(&h.editor, {u(typed)});
                 press(&h.editor, Qt::Key_Backspace);
             }
         },
         R"({"type":"doc","content":[)" + block("action", "یeकa") + R"(,{"type":"paragraph"}]})"},
        {"blocks pasted into the empty last line keep their kinds",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Before."}]},{"type":"paragraph"}]})", 1, 0,
         [&](Harness &h) { pasteHtml(h, headingAndAction); },
         R"({"type":"doc","content":[)" + block("action", "Before.") + "," + block("sceneHeading", "INT. PASTE - DAY") + ","
             + block("action", "Pasted action.") + R"(,{"type":"paragraph"}]})"},
        {"every screenplay kind pasted into an empty action line", R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})", 0, 0,
         [&](Harness &h) {
             // Each div class becomes its block kind and h2 a level-2 heading. The first pasted
             // block takes over the empty action line instead of being added after it.
             pasteHtml(h, R"(<div class="character">JO</div><div class="parenthetical">(soft)</div><div class="dialogue">Hi.</div>)"
                          R"(<div class="transition">CUT TO:</div><div class="shot">CLOSE ON JO</div><h2>Notes</h2>)");
         },
         R"({"type":"doc","content":[)" + block("character", "JO") + "," + block("parenthetical", "(soft)") + ","
             + block("dialogue", "Hi.") + "," + block("transition", "CUT TO:") + "," + block("shot", "CLOSE ON JO")
             + R"(,{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Notes"}]},{"type":"paragraph"}]})"},
        {"pasted inside a line with text, the first block joins it and the last takes the rest",
         R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"ab"}]},{"type":"paragraph"}]})", 0, 1,
         [&](Harness &h) { pasteHtml(h, headingAndAction); },
         R"({"type":"doc","content":[)" + block("character", "aINT. PASTE - DAY") + "," + block("action", "Pasted action.b")
             + R"(,{"type":"paragraph"}]})"},
        {"a paragraph pasted into the empty first line of a list item stays its paragraph",
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},{"type":"paragraph"}]})",
         0, 0, [&](Harness &h) { pasteHtml(h, R"(<div class="dialogue">Hi.</div>)"); },
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[)" + block("paragraph", "Hi.")
             + R"(]}]},{"type":"paragraph"}]})"},
        {"a scene cut and pasted back",
         R"({"type":"doc","content":[)" + block("sceneHeading", "INT. A - DAY") + "," + block("action", "Go.") + ","
             + block("character", "JO") + R"(,{"type":"paragraph"}]})",
         0, 0,
         [&](Harness &h) {
             // The selection covers the whole heading and all of "Go."; cutting and pasting at the
             // same place gives back the same document.
             h.select(0, 0, 1, 3);
             press(&h.editor, Qt::Key_X, Qt::ControlModifier);
             press(&h.editor, Qt::Key_V, Qt::ControlModifier);
         },
         R"({"type":"doc","content":[)" + block("sceneHeading", "INT. A - DAY") + "," + block("action", "Go.") + ","
             + block("character", "JO") + R"(,{"type":"paragraph"}]})"},
        {"a word processor's bold wrapper of normal weight",
         R"({"type":"doc","content":[{"type":"paragraph"}]})", 0, 0,
         [&](Harness &h) {
             // The outer <b> has normal weight and adds no bold; spans are bold only at weight
             // 700, so only "loud" is marked. The pasted paragraph replaces the empty one and
             // nothing follows it.
             pasteHtml(h, R"(<meta charset="utf-8"><b style="font-weight:normal;" id="docs-internal-guid-1"><p dir="ltr">)"
                          R"(<span style="font-weight:400">Plain </span><span style="font-weight:700">loud</span></p></b>)");
         },
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Plain "},)"
         R"({"type":"text","marks":[{"type":"bold"}],"text":"loud"}]}]})"},
        {"an item inside an item", R"({"type":"doc","content":[{"type":"paragraph"}]})", 0, 0,
         [&](Harness &h) { pasteHtml(h, "<li>a<dt>b<li>c"); },
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[)" + block("paragraph", "ab")
             + R"(,{"type":"bulletList","content":[{"type":"listItem","content":[)" + block("paragraph", "c")
             + R"(]}]}]}]},{"type":"paragraph"}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // c.doc is owned by the case array, so its c_str() stays valid for the whole iteration.
        Harness h(c.doc.c_str());
        h.caret(c.block, c.offset);
        // The input lambdas capture by reference only locals of this test, which outlive the loop.
        c.input(h);
        EXPECT_EQ(h.stored(), c.expected);
    }
}

// A cue and an italic dialogue line copied from one editor are pasted into another as blocks of
// the same kinds, with the italic mark kept.
TEST(TypedAndPasted, BlocksCopiedInOneEditorKeepTheirKindsInAnother)
{
    Harness source(R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","text":"JO"}]},)"
                   R"({"type":"dialogue","content":[{"type":"text","marks":[{"type":"italic"}],"text":"Hi."}]},{"type":"paragraph"}]})");
    // Offsets 0 to 3 span the whole cue and all of "Hi.".
    source.select(0, 0, 1, 3);
    press(&source.editor, Qt::Key_C, Qt::ControlModifier);
    // Only what the clipboard holds reaches the second editor, as between two running programs.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    auto *across = new QMimeData;
    across->setHtml(copied->html());
    across->setText(copied->text());
    QGuiApplication::clipboard()->setMimeData(across);

    Harness target(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go."}]},{"type":"paragraph"}]})");
    // The caret goes to the start of the target's empty trailing paragraph, so the copied blocks
    // land after "Go." and a trailing paragraph stays last.
    target.caret(1, 0);
    press(&target.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target.stored(), R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go."}]},)"
                               R"({"type":"character","content":[{"type":"text","text":"JO"}]},)"
                               R"({"type":"dialogue","content":[{"type":"text","marks":[{"type":"italic"}],"text":"Hi."}]},{"type":"paragraph"}]})");
}

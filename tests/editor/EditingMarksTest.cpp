/*
 * Drives a ScriptEditor with simulated keys, clipboard text and drag events to test three helpers:
 * the undo history, list markers and editing marks. For undo it checks the step limit and the
 * joining of changes that come under 500 ms apart; TimedEditor makes this timing exact by handing
 * the history a clock the test moves. For list markers it checks that markers are drawn beside
 * list items and never become part of the document. For editing marks it checks the blinking caret
 * in the gap before a rule and the caret shown during a drag. MarkedEditor shows and activates a
 * real window, because the marks depend on focus and painting. Pixel checks grab the viewport and
 * look for painted colour.
 */
#include "ui/core/Json.h"
#include "ui/editor/EditingMarks.h"
#include "ui/editor/ListMarkers.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/UndoHistory.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

namespace {

// An editor on a clock of its own that the test moves on.
struct TimedEditor
{
    // The history reads the time through a lambda that captures this, so its steps are timed only
    // by now, which type() and the tests move. The editor then gets a cursor at the document's
    // start.
    explicit TimedEditor(const char *json) : editor(parseJson(json))
    {
        editor.undoHistory()->setClock([this] { return now; });
        QTextCursor c(editor.document());
        editor.setTextCursor(c);
    }
    // The clock moves by apartMs before each character's key press, so even the first character
    // comes apartMs after the change before it. For example, type("ab", 600) from 1000 stamps the
    // keys at 1600 and 2200.
    void type(const QString &text, qint64 apartMs)
    {
        for (const QChar ch : text) {
            now += apartMs;
            QTest::keyClicks(&editor, QString(ch));
        }
    }
    QString firstBlock() const { return editor.document()->begin().text(); }
    std::string stored() const { return writeJson(editor.currentDocument()); }
    // block is a block number and offset counts characters from that block's start.
    void caret(int block, int offset)
    {
        QTextCursor c(editor.document());
        c.setPosition(editor.document()->findBlockByNumber(block).position() + offset);
        editor.setTextCursor(c);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&editor, key, mods);
    }
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes. Each press is one key click and moves no clock, so
    // times counts requests, not steps taken.
    void undo(int times = 1) { press(Qt::Key_Z, Qt::ControlModifier, times); }
    void redo(int times = 1) { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, times); }

    qint64 now = 1000;
    ScriptEditor editor;
};

// Letters cycle from a to z, so 28 gives "a" to "z" followed by "ab". Since one character is one
// step, all.left(n) shows the text after the first n steps.
QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar('a' + i % 26);
    return text;
}

// An empty action block, where the caret starts, followed by an empty paragraph.
constexpr const char *emptyAction = R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})";

} // namespace

// ---- Undo history ------------------------------------------------------------------------------

TEST(UndoHistory, OnlyTheLatestHundredStepsCanBeUndone)
{
    // With 600 ms between keys, more than the 500 ms join window, each of the 120 characters is a
    // step of its own. Only the latest 100 are kept, so undoing stops once the first 20 characters
    // remain.
    TimedEditor t(emptyAction);
    const QString all = letters(120);
    t.type(all, 600);
    ASSERT_EQ(t.firstBlock(), all);
    t.undo(100);
    EXPECT_EQ(t.firstBlock(), all.left(20));
    t.undo();
    EXPECT_EQ(t.firstBlock(), all.left(20)) << "the 101st undo changes nothing";
    EXPECT_EQ(t.editor.undoHistory()->undoableSteps(), 0);
    // The 100 undone steps come back one redo each. The extra redo after them has nothing left to
    // bring back.
    t.redo(100);
    EXPECT_EQ(t.firstBlock(), all);
    t.redo();
    EXPECT_EQ(t.firstBlock(), all);
    // The caret stays where the refused step left it.
    EXPECT_EQ(t.editor.textCursor().position(), 120);
}

TEST(UndoHistory, NewStepAfterUndoingDropsRedoAndKeepsTheLimit)
{
    // Count: 120 steps are made and the first 20 are dropped, leaving 100. Undoing 50 leaves 50
    // undoable and 50 to redo.
    TimedEditor t(emptyAction);
    const QString all = letters(120);
    t.type(all, 600);
    t.undo(50);
    ASSERT_EQ(t.firstBlock(), all.left(70));
    // The new step drops the 50 redo steps, so the redo after it brings nothing back.
    t.type(QStringLiteral("X"), 600);
    t.redo();
    EXPECT_EQ(t.firstBlock(), all.left(70) + "X");
    // Steps 1 to 20 left the history when steps 101 to 120 were made; 51 remain.
    EXPECT_EQ(t.editor.undoHistory()->undoableSteps(), 51);
    // This is one press more than the 51 held steps. The extra press changes nothing, and the 20
    // letters that left the history stay.
    t.undo(52);
    EXPECT_EQ(t.firstBlock(), all.left(20));
}

TEST(UndoHistory, ChangesWithinHalfASecondJoin)
{
    // Each change is measured against the one before it. Gaps of 100 ms and then 499 ms join
    // "abcde" into one step. A gap of exactly 500 ms starts a new step, so joining needs a gap
    // below 500 ms.
    TimedEditor t(emptyAction);
    t.type(QStringLiteral("abc"), 100);  // one step
    t.type(QStringLiteral("de"), 499);   // joined: each within 500 ms of the one before
    t.type(QStringLiteral("f"), 500);    // a step of its own
    t.undo();
    EXPECT_EQ(t.firstBlock(), "abcde");
    t.undo();
    EXPECT_EQ(t.firstBlock(), "");
}

TEST(UndoHistory, ChangesOfEveryKindWithinHalfASecondUndoAsOneStep)
{
    // Every case starts with the caret after "Go". One undo must restore the start, or the state a
    // case names, and one redo must restore the whole change.
    constexpr const char *start = R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Go"}]},{"type":"paragraph"}]})";
    struct Case
    {
        const char *name;
        std::function<void(TimedEditor &)> changes; // 100 ms apart unless the case says otherwise
        const char *afterOneUndo;                   // null: as it was before the changes
    };
    // Moves the clock on 100 ms and then sends one key press, so every change in a case is 100 ms
    // after the one before.
    const auto key = [](TimedEditor &t, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        t.now += 100;
        t.press(k, mods, 1);
    };
    const Case cases[] = {
        {"Enter and the letters typed after it", [&](TimedEditor &t) { key(t, Qt::Key_Return); t.type("Up", 100); }, nullptr},
        {"Enter that starts a dialogue, then its text", [&](TimedEditor &t) {
             key(t, Qt::Key_Tab); key(t, Qt::Key_Tab); key(t, Qt::Key_Return); t.type("Hi", 100); }, nullptr},
        {"typing and Backspace", [&](TimedEditor &t) { t.type("abc", 100); key(t, Qt::Key_Backspace); }, nullptr},
        {"Backspace that joins two lines, then typing", [&](TimedEditor &t) {
             // Home goes to the start of the new line, and Backspace there joins it back onto the
             // first block, after the typed x.
             key(t, Qt::Key_Return); t.type("x", 100); key(t, Qt::Key_Home); key(t, Qt::Key_Backspace); }, nullptr},
        {"a paste after typing", [&](TimedEditor &t) {
             t.type(" a", 100);
             // The pasted text holds a line break, so the paste adds a block. It must still join
             // the step of the typing before it.
             QGuiApplication::clipboard()->setText(QStringLiteral("b\nc"));
             key(t, Qt::Key_V, Qt::ControlModifier); }, nullptr},
        {"a typed pattern and the typing before it", [&](TimedEditor &t) { t.type(" **hi**", 100); }, nullptr},
        {"a toggled mark and the text it marks", [&](TimedEditor &t) {
             // Ctrl+B toggles bold before the "!" is typed. The toggle and the text it marks undo
             // as one step.
             key(t, Qt::Key_B, Qt::ControlModifier); t.type("!", 100); }, nullptr},
        {"a pause of 500 ms parts two steps", [&](TimedEditor &t) {
             // b comes 100 ms after a. The extra 400 ms and the key's own 100 ms put Return
             // exactly 500 ms after b, so Return is its own step and one undo takes away only the
             // new block.
             t.type("ab", 100); t.now += 400; key(t, Qt::Key_Return); },
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Goab"}]},{"type":"paragraph"}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimedEditor t(start);
        // Offset 2 is the end of "Go" in the first block.
        t.caret(0, 2);
        c.changes(t);
        const std::string changed = t.stored();
        ASSERT_NE(changed, start);
        t.undo();
        // A null afterOneUndo means the stored form must match the starting document.
        EXPECT_EQ(t.stored(), c.afterOneUndo ? c.afterOneUndo : start);
        t.redo();
        EXPECT_EQ(t.stored(), changed) << "redo brings the whole step back";
    }
}

// ---- List markers ------------------------------------------------------------------------------

TEST(ListMarkers, MarkerTexts)
{
    struct Case
    {
        int number;
        const char *type; // null: the attribute is null
        const char *expected;
    };
    // A null type or "1" gives decimals. "a" and "A" give letters that carry like column names, so
    // 27 is AA and 28 is ab. "i" and "I" give Roman numerals, such as 1994 giving MCMXCIV. Zero,
    // negatives, 4000 with "i" and an unknown type such as "disc" all give decimals.
    const Case cases[] = {
        {1, nullptr, "1."}, {12, "1", "12."},  {-2, nullptr, "-2."}, {1, "a", "a."},      {28, "a", "ab."},
        {27, "A", "AA."},   {0, "a", "0."},    {4, "i", "iv."},      {1994, "I", "MCMXCIV."}, {4000, "i", "4000."},
        {3, "disc", "3."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orderedMarker(c.number, c.type ? Value(c.type) : Value(nullptr)), c.expected) << c.number << c.type;
    // The bullet depends on nesting depth. Depths 0, 1 and 2 each have their own glyph, and deeper
    // levels, 5 here, repeat the glyph of depth 2.
    EXPECT_EQ(bulletMarker(0), QStringLiteral("\u2022"));
    EXPECT_EQ(bulletMarker(1), QStringLiteral("\u25E6"));
    EXPECT_EQ(bulletMarker(2), QStringLiteral("\u25AA"));
    EXPECT_EQ(bulletMarker(5), QStringLiteral("\u25AA"));
}

namespace {

// A numbered list from 3 whose second item holds a bulleted list, a quotation holding a bulleted
// list, and a second numbered list of letters.
constexpr const char *listsDocument = R"({"type":"doc","content":[
  {"type":"orderedList","attrs":{"start":3,"type":null},"content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]},
                                  {"type":"paragraph","content":[{"type":"text","text":"more of one"}]}]},
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]},
      {"type":"bulletList","content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"inner"}]},
          {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]}]}]}]}]},
  {"type":"blockquote","content":[{"type":"bulletList","content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"quoted"}]}]}]}]},
  {"type":"orderedList","attrs":{"start":1,"type":"a"},"content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]},
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"y"}]}]}]},
  {"type":"paragraph"}]})";

} // namespace

TEST(ListMarkers, EachItemNumberedFromItsListsStart)
{
    // Text blocks in order: 0 "one", 1 "more of one", 2 "two", 3 "inner", 4 the empty nested item,
    // 5 "quoted", 6 "x", 7 "y". Block 1 gets no marker because it is an item's second paragraph.
    // Block 2 is 4 because its list starts at 3. The list in the quotation is at depth 0 again.
    // The lettered list starts at a.
    ScriptEditor editor(parseJson(listsDocument));
    std::vector<std::pair<int, QString>> got;
    for (const ListMarker &m : listMarkersOf(*editor.document()))
        got.emplace_back(m.blockNumber, m.text);
    const std::vector<std::pair<int, QString>> expected = {
        {0, "3."}, {2, "4."}, {3, QStringLiteral("\u25E6")}, {4, QStringLiteral("\u25AA")},
        {5, QStringLiteral("\u2022")}, {6, "a."}, {7, "b."}};
    EXPECT_EQ(got, expected);
}

TEST(ListMarkers, DrawnBesideTheTextAndNeverPartOfTheDocument)
{
    const char *json = R"({"type":"doc","content":[{"type":"bulletList","content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Props"}]}]}]},
        {"type":"orderedList","attrs":{"start":1,"type":null},"content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Cues"}]}]}]},
        {"type":"paragraph"}]})";
    // Collects every document the editor reports through its callback. The last report must still
    // equal the stored form after painting.
    std::vector<Value> reports;
    ScriptEditor editor(parseJson(json), [&](const Value &doc) { reports.push_back(doc); });
    editor.resize(900, 400);
    QPalette palette = editor.palette();
    // The text is blue on a white base, so marker pixels can be told from the background by
    // colour: blue above 150 and red below 100.
    palette.setColor(QPalette::Text, QColor(0, 0, 200));
    palette.setColor(QPalette::Base, Qt::white);
    editor.setPalette(palette);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const std::string stored = writeJson(editor.currentDocument());

    const QImage shot = editor.viewport()->grab().toImage();
    QTextDocument *doc = editor.document();
    for (int number : {0, 1}) {
        const QTextBlock block = doc->findBlockByNumber(number);
        // The item's text stands in the text column like any paragraph.
        EXPECT_EQ(block.blockFormat().leftMargin(), 0);
        // The block's bounding rect gives the text's left edge. Markers are looked for in the 40
        // pixels to its left, across the height of the item's first line.
        const QRectF bounds = doc->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        const int top = int(block.layout()->position().y() + line.y());
        // Text-coloured pixels in the margin to the left of the text, on the item's first line.
        int marked = 0;
        for (int y = top; y < top + int(line.height()); ++y)
            for (int x = int(bounds.left()) - 40; x < int(bounds.left()); ++x)
                if (shot.pixelColor(x, y).blue() > 150 && shot.pixelColor(x, y).red() < 100)
                    ++marked;
        EXPECT_GT(marked, 3) << "item " << number;
    }

    // Painting changed nothing: the document, its plain text and the clipboard have no markers.
    EXPECT_EQ(writeJson(editor.currentDocument()), stored);
    EXPECT_EQ(writeJson(reports.back()), stored);
    // Neither the bullet nor the numbered list's "1." may appear in the plain text.
    EXPECT_FALSE(editor.currentPlainText().contains(QStringLiteral("\u2022")));
    EXPECT_FALSE(editor.currentPlainText().contains(QStringLiteral("1.")));
    editor.selectAll();
    editor.copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The copied plain text must equal the document's own plain text, and the copied HTML must not
    // contain the bullet either.
    EXPECT_EQ(copied->text(), editor.currentPlainText());
    EXPECT_FALSE(copied->html().contains(QStringLiteral("\u2022")));
}

TEST(ListMarkers, FollowListsMadeAndUndone)
{
    ScriptEditor editor(parseJson(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"b"}]}]})"));
    // The markers helper is found as a child of the editor. The test reads its list directly
    // instead of painting.
    auto *markers = editor.findChild<ListMarkers *>();
    ASSERT_NE(markers, nullptr);
    auto texts = [&] {
        std::vector<std::pair<int, QString>> got;
        for (const ListMarker &m : markers->markers())
            got.emplace_back(m.blockNumber, m.text);
        return got;
    };
    const QString disc = QStringLiteral("\u2022");
    EXPECT_TRUE(texts().empty());
    // Each change a step of its own.
    qint64 now = 0;
    // Each call of the clock adds 600 ms, more than the join window, so every key press below
    // becomes an undo step of its own.
    editor.undoHistory()->setClock([&now] { return now += 600; });
    QTextCursor c(editor.document()->begin());
    editor.setTextCursor(c);
    // Ctrl+Shift+8 on block 0 turns it into a bulleted item, which gets a marker at block 0.
    QTest::keyClick(&editor, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(texts(), (std::vector<std::pair<int, QString>>{{0, disc}}));
    // Typing outside and inside the list keeps the marker; Enter at the item's end adds one.
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, "z");
    EXPECT_EQ(texts(), (std::vector<std::pair<int, QString>>{{0, disc}}));
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(texts(), (std::vector<std::pair<int, QString>>{{0, disc}, {1, disc}}));
    // Undoing the Enter removes the second item and its marker. The list itself stays.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::pair<int, QString>>{{0, disc}}));
    // The list switched off again: the same blocks, no marker.
    editor.setTextCursor(QTextCursor(editor.document()->begin()));
    // The same key pressed on the listed block switches the list off again.
    QTest::keyClick(&editor, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(texts().empty());
    // Undoing the switch-off brings the list back, and the marker follows the restored block.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::pair<int, QString>>{{0, disc}}));
}

// ---- Editing marks -----------------------------------------------------------------------------

namespace {

struct MarkedEditor
{
    // Shows and activates a real window, because the marks depend on focus and painting. marks is
    // null when the editor has no EditingMarks child, and the tests check for that.
    explicit MarkedEditor(const char *json) : editor(parseJson(json))
    {
        editor.resize(900, 500);
        editor.show();
        editor.activateWindow();
        marks = editor.findChild<EditingMarks *>();
    }
    // Returns false when the window never becomes active, so a test stops instead of checking
    // marks without focus. processEvents lets the focus change reach the marks before hasFocus is
    // read.
    bool focus()
    {
        if (!QTest::qWaitForWindowActive(&editor))
            return false;
        editor.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return editor.hasFocus();
    }
    // Puts the caret at the start of the given block, then runs pending events so that the marks
    // update to the new caret.
    void caret(int block)
    {
        QTextCursor c(editor.document()->findBlockByNumber(block));
        editor.setTextCursor(c);
        QCoreApplication::processEvents();
    }
    ScriptEditor editor;
    EditingMarks *marks = nullptr;
};

} // namespace

TEST(EditingMarks, GapMarkWhereTheCaretStandsBetweenBlocksWithoutText)
{
    struct Case
    {
        const char *name;
        const char *doc;
        int caretBlock;
        bool gap;
    };
    // In these cases a mark stands when the caret is on a rule with no text block just before it
    // in its container: at the start of the document or of a quotation, or right after another
    // rule. After text or a list, or on a paragraph, there is none.
    const Case cases[] = {
        {"before a rule at the start", R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})", 0, true},
        {"between two rules", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"horizontalRule"},{"type":"horizontalRule"},{"type":"paragraph"}]})", 2, true},
        {"a rule after text", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"horizontalRule"},{"type":"paragraph"}]})", 1, false},
        {"a rule opening a quotation at the start", R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"horizontalRule"},{"type":"paragraph"}]},{"type":"paragraph"}]})", 0, true},
        {"a rule after a list", R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},{"type":"horizontalRule"},{"type":"paragraph"}]})", 1, false},
        {"text after a rule", R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})", 1, false},
    };
    for (const Case &c : cases) {
        MarkedEditor m(c.doc);
        ASSERT_NE(m.marks, nullptr);
        ASSERT_TRUE(m.focus()) << c.name;
        m.caret(c.caretBlock);
        const QRectF gap = m.marks->gapMarkRect();
        EXPECT_EQ(!gap.isEmpty(), c.gap) << c.name;
        // The text edit's own caret is hidden exactly while the mark stands.
        EXPECT_EQ(m.editor.cursorWidth(), c.gap ? 0 : 1) << c.name;
        if (!c.gap)
            continue;
        const QTextBlock rule = m.editor.document()->findBlockByNumber(c.caretBlock);
        const QRectF ruleBox = rule.layout()->boundingRect().translated(rule.layout()->position());
        // The mark is a 20 by 1 pixel line starting at the rule's left edge, rounded down.
        EXPECT_EQ(gap.size(), QSizeF(20, 1)) << c.name;
        EXPECT_EQ(gap.left(), std::floor(ruleBox.left())) << c.name;
        // 2 px above the rule's line, which runs through the middle of its block.
        EXPECT_EQ(gap.top(), std::floor(ruleBox.center().y()) - 2) << c.name;
        EXPECT_TRUE(m.marks->gapMarkLit());
        const QImage shot = m.editor.viewport()->grab().toImage();
        // Ten pixels in, the middle of the mark, the grabbed viewport must be black.
        EXPECT_EQ(shot.pixelColor(int(gap.left()) + 10, int(gap.top())), QColor(Qt::black)) << c.name;
    }
}

TEST(EditingMarks, GapMarkBlinksOnlyWhileFocused)
{
    MarkedEditor m(R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})");
    ASSERT_TRUE(m.focus());
    m.caret(0);
    ASSERT_FALSE(m.marks->gapMarkRect().isEmpty());
    ASSERT_TRUE(m.marks->gapMarkLit());
    // Half of the 1.1 s period shown, half hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.marks->gapMarkLit(); }, 700));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.marks->gapMarkLit(); }, 700));
    // Losing focus removes the mark and gives the text edit back its 1 pixel caret.
    m.editor.clearFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.marks->gapMarkRect().isEmpty());
    EXPECT_EQ(m.editor.cursorWidth(), 1);
}

TEST(EditingMarks, DropMarkFollowsTheDrag)
{
    MarkedEditor m(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"Sunlight streams in"}]},{"type":"paragraph"}]})");
    QTextCursor at(m.editor.document());
    // "Sunlight " is 9 characters, so position 9 is just before "streams".
    at.setPosition(9); // before "streams"
    const QRect caret = m.editor.cursorRect(at);
    QMimeData data;
    data.setText(QStringLiteral("coffee "));
    const QPoint pos(caret.center().x(), caret.center().y());
    // Enter and move events go to the viewport, where the text edit handles drags. Both are aimed
    // at the middle of the caret rectangle for position 9.
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m.editor.viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m.editor.viewport(), &move);

    const QRectF drop = m.marks->dropMarkRect();
    ASSERT_FALSE(drop.isEmpty());
    // The drop mark is a 1 pixel line within 2 pixels of the caret's x that spans its middle. The
    // text edit's own caret is hidden meanwhile.
    EXPECT_EQ(drop.width(), 1);
    const QPoint offset(0, 0); // the editor does not scroll here
    EXPECT_NEAR(drop.left(), caret.center().x() + offset.x(), 2);
    EXPECT_LE(drop.top(), caret.center().y());
    EXPECT_GE(drop.bottom(), caret.center().y());
    EXPECT_EQ(m.editor.cursorWidth(), 0);

    QDragLeaveEvent leave;
    // Leaving the viewport clears the drop mark and brings the 1 pixel caret back.
    QApplication::sendEvent(m.editor.viewport(), &leave);
    EXPECT_TRUE(m.marks->dropMarkRect().isEmpty());
    EXPECT_EQ(m.editor.cursorWidth(), 1);

    // A read-only editor takes no drop and shows no mark.
    m.editor.setReadOnly(true);
    QDragMoveEvent again(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m.editor.viewport(), &again);
    EXPECT_TRUE(m.marks->dropMarkRect().isEmpty());
}

TEST(EditingMarks, TextAtARuleGoesIntoAParagraphBeforeIt)
{
    // Typed at the gap before a rule that opens the document.
    MarkedEditor m(R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})");
    ASSERT_TRUE(m.focus());
    m.caret(0);
    // At the gap the caret is in no element of its own, so the type reported is "doc".
    EXPECT_EQ(m.editor.currentElementType(), "doc");
    QTest::keyClicks(&m.editor, "xy");
    EXPECT_EQ(writeJson(m.editor.currentDocument()),
              R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"xy"}]},{"type":"horizontalRule"},{"type":"paragraph"}]})");
    // The new paragraph starts at 0, so the caret at 2 stands after "xy". The gap mark is gone
    // because the caret is now in text.
    EXPECT_EQ(m.editor.textCursor().position(), 2);
    EXPECT_TRUE(m.marks->gapMarkRect().isEmpty());
    // One undo takes away the new paragraph and its text together, leaving the rule first again.
    QTest::keyClick(&m.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(writeJson(m.editor.currentDocument()), R"({"type":"doc","content":[{"type":"horizontalRule"},{"type":"paragraph"}]})");

    // Pasted at a rule inside a quotation, after text: the paragraph stays in the quotation.
    MarkedEditor q(R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"horizontalRule"}]},{"type":"paragraph"}]})");
    // Block 1 is the rule after "a" inside the quotation. This editor is never focused, and the
    // paste still goes into a new paragraph before the rule.
    q.caret(1);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&q.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(writeJson(q.editor.currentDocument()),
              R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"pasted"}]},{"type":"horizontalRule"}]},{"type":"paragraph"}]})");
}

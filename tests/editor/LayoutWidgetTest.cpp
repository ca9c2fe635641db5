#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/MentionPopup.h"
#include "ui/editor/NameSuggestionList.h"
#include "ui/editor/NameSuggestions.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptDocumentLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/ScriptView.h"
#include "ui/editor/SpellChecker.h"
#include "ui/editor/TitlePage.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include "tests/support/EventLoopIdle.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/FakeHost.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

namespace {

Value doc(const std::string &blocks)
{
    return parseJson(R"({"type":"doc","content":[)" + blocks + R"(]})");
}

Value people(int characters, int props = 0, int locations = 0)
{
    auto list = [](const char *prefix, int count) {
        rq::core::Array items;
        for (int i = 0; i < count; ++i) {
            const std::string n = prefix + std::to_string(i + 1);
            items.push_back(Value::object({{"id", "id-" + n}, {"name", n}}));
        }
        return Value(std::move(items));
    };
    return rq::project::defaultProjectData()
        .with("characters", list("Char", characters))
        .with("props", list("Prop", props))
        .with("locations", list("Loc", locations));
}

// A script view over a store, with the caret at the end of the first block.
struct Fixture
{
    explicit Fixture(const Value &script, Value project = people(2, 1, 1), Value settings = Value::emptyObject())
        : store(project.with("scriptContent", script), std::move(settings), [](const Value &) {}), view(store)
    {
        view.resize(1000, 800);
        QTextCursor c(editor()->document());
        c.setPosition(editor()->document()->firstBlock().length() - 1);
        editor()->setTextCursor(c);
    }
    ScriptEditor *editor() const { return view.editor(); }
    NameSuggestions *suggestions() const { return editor()->findChild<NameSuggestions *>(); }
    PagedLayout *pages() const { return editor()->findChild<PagedLayout *>(); }
    NameSuggestionList *list() const
    {
        auto *popup = suggestions()->popup();
        return popup ? popup->list() : nullptr;
    }
    QString storedJson() const { return QString::fromStdString(writeJson(store.state().projectData["scriptContent"])); }
    void type(const char *text) { QTest::keyClicks(editor(), QString::fromUtf8(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(editor(), k, m); }

    rq::store::AppStore store;
    ScriptView view;
};

void settle(PagedLayout *pages)
{
    // A long script is placed in slices, one per turn of the event loop, and the furniture follows
    // the page count in the next frame.
    const auto *layout = qobject_cast<const ScriptDocumentLayout *>(
        qobject_cast<QTextEdit *>(pages->parent())->document()->documentLayout());
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil(
        [&] { return !layout->isPlacing() && pages->pageCount() == pages->neededPageCount(); }));
}

// The top of every line box of a block, in document coordinates.
std::vector<double> lineTops(const QTextDocument *document, const QTextBlock &block)
{
    std::vector<double> tops;
    const auto *layout = qobject_cast<const ScriptDocumentLayout *>(document->documentLayout());
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        tops.push_back(layout->lineBox(block, i).top());
    return tops;
}

std::string longAction(int words)
{
    std::string text;
    for (int i = 0; i < words; ++i)
        text += "rain ";
    return R"({"type":"action","content":[{"type":"text","text":")" + text + R"("}]})";
}

// A field of the title page, found by its name.
TitleField *titleField(const QWidget *page, const char *name)
{
    return page->findChild<TitleField *>(QString::fromLatin1(name));
}

} // namespace

TEST(PagedLayout, TypingPastThePageBodyAddsAPageAndDeletingRemovesIt)
{
    Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"Start"}]})"));
    PagedLayout *pages = f.pages();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->pageCount(), 1);
    EXPECT_EQ(f.editor()->height(), 1171);
    int enters = 0;
    while (pages->neededPageCount() == 1 && enters < 200) {
        f.key(Qt::Key_Return);
        f.type("x");
        ++enters;
    }
    ASSERT_LT(enters, 200);
    EXPECT_EQ(pages->pageCount(), 1) << "the furniture follows in the next frame";
    settle(pages);
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(f.editor()->height(), 1209 + 1171);
    // The line that crossed the body's end starts page 2's body.
    const QTextBlock last = f.editor()->document()->lastBlock();
    EXPECT_DOUBLE_EQ(lineTops(f.editor()->document(), last).front(), pages->geometry().bodyTop(1));

    for (int i = 0; i < 2; ++i)
        f.key(Qt::Key_Backspace);
    settle(pages);
    EXPECT_EQ(pages->pageCount(), 1);
    EXPECT_EQ(f.editor()->height(), 1171);
}

TEST(PagedLayout, ALongActionContinuesLineByLineOnTheNextPage)
{
    Fixture f(doc(longAction(2500)));
    PagedLayout *pages = f.pages();
    settle(pages);
    const PageGeometry &g = pages->geometry();
    const std::vector<double> tops = lineTops(f.editor()->document(), f.editor()->document()->firstBlock());
    ASSERT_GT(pages->pageCount(), 1);
    int firstOnPage2 = -1;
    for (size_t i = 0; i < tops.size(); ++i) {
        const int page = int(tops[i] / g.pitch());
        const double lineBottom = i + 1 < tops.size() ? tops[i + 1] : tops[i] + 1;
        EXPECT_GE(tops[i], g.bodyTop(page) - 0.5) << i;
        EXPECT_LE(std::min(lineBottom, tops[i] + g.footerLineHeight), g.bodyBottom(page) + 0.5) << i;
        if (page == 1 && firstOnPage2 < 0)
            firstOnPage2 = int(i);
    }
    ASSERT_GT(firstOnPage2, 0);
    // No repeated block margin at the top of the page: the line stands at the body's top.
    EXPECT_DOUBLE_EQ(tops[firstOnPage2], g.bodyTop(1));
    EXPECT_EQ(pages->pageCount(), g.pageCountFor(tops.back() + 1));
}

TEST(PagedLayout, ALargerTextSizeHoldsFewerLinesPerPage)
{
    auto linesOnFirstPage = [](const char *settings) {
        Fixture f(doc(longAction(3000)), people(0), parseJson(settings));
        settle(f.pages());
        int count = 0;
        for (double top : lineTops(f.editor()->document(), f.editor()->document()->firstBlock()))
            count += top < f.pages()->geometry().pitch() ? 1 : 0;
        return std::pair(count, f.pages()->geometry().footerLineHeight);
    };
    const auto [at16, footer16] = linesOnFirstPage("{}");
    const auto [at20, footer20] = linesOnFirstPage(R"({"fontSize":20})");
    EXPECT_GT(footer20, footer16);
    EXPECT_LT(at20, at16);
    EXPECT_GT(at20, 20);
}

std::string block(const char *type, const std::string &text)
{
    return std::string(R"({"type":")") + type + R"(","content":[{"type":"text","text":")" + text + R"("}]})";
}

// One block of `lines` lines, held apart by line breaks.
std::string brokenBlock(const char *type, int lines)
{
    std::string content = R"({"type":"text","text":"Line"})";
    for (int i = 1; i < lines; ++i)
        content += R"(,{"type":"hardBreak"},{"type":"text","text":"Line"})";
    return std::string(R"({"type":")") + type + R"(","content":[)" + content + "]}";
}

std::string repeated(const std::string &blockJson, int count)
{
    std::string blocks;
    for (int i = 0; i < count; ++i)
        blocks += (i ? "," : "") + blockJson;
    return blocks;
}

// Where the layout puts the scripts of the table, worked out by hand from the page metrics.
//
// At 16 px a line box is 1.2 x 16 = 19.2 px. Header area 96 + 10 = 106; footer area 10 + 19.2 + 96
// = 125.2; page body 1169 - 106 - 125.2 = 937.8 px, on page 1 from 106 to 1043.8; page 2's body
// starts at 1209 + 106 = 1315, page 3's at 2 x 1209 + 106 = 2524. 1em = 16.
// At 20 px a line box is 24 px; footer area 10 + 24 + 96 = 130; body 933 px, on page 1 from 106
// to 1039. 1em = 20.
// A line stays on its page while its bottom is at most the body's end (half a pixel is rounding);
// otherwise it opens the next body, without the margin above it. Every script ends with the editor's
// trailing empty paragraph (0 above, 1em below), which is a line of its own.
TEST(PagedLayout, PageBreaksFollowTheLineBoxesOfTheTextSize)
{
    struct Line
    {
        int block;
        int line;
        double top;
    };
    const struct Case
    {
        const char *what;
        int fontSize;
        std::string blocks;
        std::vector<Line> tops;
        int pages;
    } cases[] = {
        // The empty paragraph alone stands at the top of page 1's body.
        {"empty script", 16, R"({"type":"paragraph"})", {{0, 0, 106}}, 1},
        {"empty script", 20, R"({"type":"paragraph"})", {{0, 0, 106}}, 1},
        // One-line actions stand 16 + 19.2 = 35.2 apart: the 26th at 106 + 25 x 35.2 = 986, the
        // paragraph at 986 + 19.2 + 16 = 1021.2, ending at 1040.4 <= 1043.8: one page.
        {"26 actions", 16, repeated(block("action", "Walk."), 26), {{25, 0, 986}, {26, 0, 1021.2}}, 1},
        // The 27th action at 1021.2 ends at 1040.4 and fits; the paragraph at 1056.4 would end at
        // 1075.6: it opens page 2.
        {"27 actions", 16, repeated(block("action", "Walk."), 27), {{26, 0, 1021.2}, {27, 0, 1315}}, 2},
        // At 20 px they stand 20 + 24 = 44 apart: the 20th at 106 + 19 x 44 = 942, the paragraph
        // at 942 + 24 + 20 = 986, ending at 1010.
        {"20 actions", 20, repeated(block("action", "Walk."), 20), {{19, 0, 942}, {20, 0, 986}}, 1},
        // The 21st at 986 ends at 1010; the paragraph at 1030 would end at 1054 > 1039.
        {"21 actions", 20, repeated(block("action", "Walk."), 21), {{20, 0, 986}, {21, 0, 1315}}, 2},
        // 48 lines fit a body (106 + 48 x 19.2 = 1027.6; a 49th would end at 1046.8): line 49 opens
        // page 2, line 60 stands at 1315 + 11 x 19.2 = 1526.2, the paragraph at 1315 + 12 x 19.2 +
        // 16 = 1561.4.
        {"60-line action", 16, brokenBlock("action", 60),
         {{0, 47, 106 + 47 * 19.2}, {0, 48, 1315}, {0, 59, 1526.2}, {1, 0, 1561.4}}, 2},
        // 38 lines of 24 px fit (106 + 38 x 24 = 1018; a 39th would end at 1042): line 39 opens
        // page 2, line 60 stands at 1315 + 21 x 24 = 1819, the paragraph at 1315 + 22 x 24 + 20.
        {"60-line action", 20, brokenBlock("action", 60),
         {{0, 37, 106 + 37 * 24}, {0, 38, 1315}, {0, 59, 1819}, {1, 0, 1863}}, 2},
        // 48 + 48 + 4 lines: line 97 opens page 3 at 2524.
        {"100-line action", 16, brokenBlock("action", 100), {{0, 96, 2524}, {0, 99, 2524 + 3 * 19.2}}, 3},
        // A 47-line action ends at 106 + 47 x 19.2 = 1008.4; the cue 1.5em = 24 below would end at
        // 1051.6: it opens page 2 without its margin, and the paragraph follows it directly.
        {"cue after a page of action", 16, brokenBlock("action", 47) + "," + block("character", "MAYA"),
         {{1, 0, 1315}, {2, 0, 1334.2}}, 2},
        // With a 46-line action the cue stands at 989.2 + 24 = 1013.2 and ends at 1032.4: it stays.
        {"cue after a shorter action", 16, brokenBlock("action", 46) + "," + block("character", "MAYA"),
         {{1, 0, 1013.2}, {2, 0, 1315}}, 2},
        // At 20 px a 37-line action ends at 106 + 37 x 24 = 994; the cue 30 below would end at 1048.
        {"cue after a page of action", 20, brokenBlock("action", 37) + "," + block("character", "MAYA"),
         {{1, 0, 1315}, {2, 0, 1339}}, 2},
        // A scene heading's 2em stand above it: 125.2 + 32 = 157.2 at 16 px, 130 + 40 = 170 at 20.
        {"heading after an action", 16, block("action", "Walk.") + "," + block("sceneHeading", "INT. HALL"),
         {{1, 0, 157.2}, {2, 0, 157.2 + 19.2 + 16}}, 1},
        {"heading after an action", 20, block("action", "Walk.") + "," + block("sceneHeading", "INT. HALL"),
         {{1, 0, 170}, {2, 0, 170 + 24 + 20}}, 1},
        // Cue, parenthetical and dialogue touch (no margins between them); the transition keeps
        // 1.5em from the dialogue's 1em: 106, 125.2, 144.4, then 163.6 + 24 = 187.6.
        {"exchange", 16,
         block("character", "MAYA") + "," + block("parenthetical", "(low)") + "," + block("dialogue", "Go.") + ","
             + block("transition", "CUT TO:"),
         {{1, 0, 125.2}, {2, 0, 144.4}, {3, 0, 187.6}, {4, 0, 187.6 + 19.2 + 24}}, 1},
    };
    for (const Case &c : cases) {
        const std::string label = std::string(c.what) + " at " + std::to_string(c.fontSize) + " px";
        Fixture f(doc(c.blocks), people(0), Value::object({{"fontSize", c.fontSize}}));
        settle(f.pages());
        const QTextDocument *document = f.editor()->document();
        EXPECT_DOUBLE_EQ(f.pages()->geometry().footerLineHeight, 1.2 * c.fontSize) << label;
        for (const Line &line : c.tops) {
            const std::vector<double> tops = lineTops(document, document->findBlockByNumber(line.block));
            ASSERT_LT(line.line, int(tops.size())) << label;
            EXPECT_NEAR(tops[std::size_t(line.line)], line.top, 1e-6) << label << ", block " << line.block
                                                                     << " line " << line.line;
        }
        EXPECT_EQ(f.pages()->pageCount(), c.pages) << label;
        EXPECT_EQ(f.editor()->height(), (c.pages - 1) * 1209 + 1171) << label;
    }
}

// A long script of one-line blocks of every kind gets the pages that the metrics give it: each
// line is a box of 1.2 x 16 px, the collapsed margins of the block formats stand between blocks,
// and a line that would cross a body's end opens the next body without its margin.
TEST(PagedLayout, ALongScriptOfEveryKindGetsThePagesOfItsLineBoxes)
{
    const struct Kind
    {
        const char *type;
        const char *text;
        double above, below; // em
    } kinds[] = {{"sceneHeading", "INT. HALL - NIGHT", 2, 1}, {"action", "Rain hammers the glass.", 1, 1},
                 {"character", "MAYA", 1.5, 0}, {"parenthetical", "(quietly)", 0, 0},
                 {"dialogue", "We wait.", 0, 1}, {"transition", "CUT TO:", 1.5, 1.5}};
    const int blockCount = 3200;
    std::string blocks;
    for (int i = 0; i < blockCount; ++i)
        blocks += (i ? "," : "") + block(kinds[i % 6].type, kinds[i % 6].text);

    const double line = 19.2, em = 16, bodyTop = 106, body = 937.8, pitch = 1209;
    int page = 0;
    double y = bodyTop;
    double marginBelow = 0;
    auto place = [&](double above, double below, bool first) {
        double top = first ? y : y + std::max(above, marginBelow) * em;
        if (top + line > page * pitch + bodyTop + body + 0.5)
            top = ++page * pitch + bodyTop;
        y = top + line;
        marginBelow = below;
    };
    for (int i = 0; i < blockCount; ++i)
        place(kinds[i % 6].above, kinds[i % 6].below, i == 0);
    place(0, 1, false); // the trailing paragraph
    const int expected = page + 1;
    // About 120 pages: 211.2 px for each round of six blocks, 533 rounds on bodies of 937.8 px.
    EXPECT_GE(expected, 118);
    EXPECT_LE(expected, 124);

    Fixture f(doc(blocks), people(0));
    settle(f.pages());
    EXPECT_EQ(f.pages()->pageCount(), expected);
}

// Every line's top in the whole document.
std::vector<double> allLineTops(const QTextDocument *document)
{
    std::vector<double> tops;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const std::vector<double> blockTops = lineTops(document, block);
        tops.insert(tops.end(), blockTops.begin(), blockTops.end());
    }
    return tops;
}

std::string scenes(int count)
{
    std::string blocks;
    for (int i = 0; i < count; ++i) {
        blocks += R"({"type":"sceneHeading","content":[{"type":"text","text":"INT. HALL - NIGHT"}]},)";
        blocks += longAction(30) + ",";
        blocks += R"({"type":"character","content":[{"type":"text","text":"MAYA"}]},)";
        blocks += R"({"type":"dialogue","content":[{"type":"text","text":"We wait."}]},)";
    }
    return blocks + R"({"type":"transition","content":[{"type":"text","text":"CUT TO:"}]})";
}

// After each edit the lines stand exactly where a fresh layout of the stored script puts them.
TEST(PagedLayout, EditsLeaveTheLinesWhereAFreshLayoutPutsThem)
{
    Fixture f(doc(scenes(14)));
    settle(f.pages());
    ASSERT_GE(f.pages()->pageCount(), 3);
    QTextDocument *document = f.editor()->document();
    auto caretAt = [&](int blockNumber, int offset) {
        QTextCursor c(document->findBlockByNumber(blockNumber));
        c.setPosition(c.block().position() + std::min(offset, c.block().length() - 1));
        f.editor()->setTextCursor(c);
    };
    const struct Edit
    {
        const char *what;
        std::function<void()> run;
    } edits[] = {
        {"typing inside a line", [&] { caretAt(5, 10); f.type("abc"); }},
        {"typing that wraps the block anew", [&] { caretAt(9, 3); f.type(" one more line of words to wrap"); }},
        {"Enter splitting a block", [&] { caretAt(13, 12); f.key(Qt::Key_Return); }},
        {"Backspace joining two blocks", [&] { caretAt(14, 0); f.key(Qt::Key_Backspace); }},
        {"Tab changing a kind and its margins", [&] { caretAt(20, 0); f.key(Qt::Key_Tab); }},
        {"deleting across pages", [&] {
             QTextCursor c(document->findBlockByNumber(24));
             c.setPosition(document->findBlockByNumber(40).position() + 2, QTextCursor::KeepAnchor);
             f.editor()->setTextCursor(c);
             f.key(Qt::Key_Delete);
         }},
        {"undo", [&] { f.key(Qt::Key_Z, Qt::ControlModifier); }},
        {"Enter at the end", [&] { caretAt(document->blockCount() - 1, 1000); f.key(Qt::Key_Return); f.type("x"); }},
        {"a larger text size", [&] { f.store.setGlobalSettings(parseJson(R"({"fontSize":20})")); }},
        {"spell checking turned off", [&] { f.store.setGlobalSettings(parseJson(R"({"spellcheck":false})")); }},
        {"typing at the larger size", [&] { caretAt(30, 4); f.type("more words here"); }},
    };
    for (const Edit &edit : edits) {
        edit.run();
        settle(f.pages());
        Fixture fresh(f.store.state().projectData["scriptContent"], people(2, 1, 1), f.store.state().globalSettings);
        settle(fresh.pages());
        ASSERT_EQ(fresh.editor()->document()->blockCount(), document->blockCount()) << edit.what;
        EXPECT_EQ(allLineTops(document), allLineTops(fresh.editor()->document())) << edit.what;
        EXPECT_EQ(f.pages()->pageCount(), fresh.pages()->pageCount()) << edit.what;
    }
    EXPECT_EQ(document->defaultFont().pixelSize(), 20);
    EXPECT_FALSE(f.editor()->spellcheckEnabled());
}

// A click on any caret's place puts the caret there, on every page.
// Every line of every block: where its text starts, how long it is, and the top of its box.
std::vector<std::tuple<int, int, int, double>> allLines(const QTextDocument *document)
{
    std::vector<std::tuple<int, int, int, double>> lines;
    const auto *layout = qobject_cast<const ScriptDocumentLayout *>(document->documentLayout());
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines.emplace_back(block.blockNumber(), line.textStart(), line.textLength(), layout->lineBox(block, i).top());
        }
    return lines;
}

// A change that ends where a block begins leaves that block's lines only when the block is as it was:
// the text layout against a fresh layout of the same document after changes of that shape.
TEST(PagedLayout, AChangeEndingAtABlockStartLaysOutThatBlockWhenItChanged)
{
    const auto laidOut = [](QTextDocument &document) {
        document.setDocumentLayout(new ScriptDocumentLayout(&document, 160));
        document.setPageSize({400, 1e6});
    };
    QTextBlockFormat spaced;
    spaced.setTopMargin(30);
    const struct Change
    {
        const char *what;
        std::function<void(QTextDocument &)> run;
    } changes[] = {
        {"a replacement of the same length ending in a break, across a break", [](QTextDocument &d) {
             QTextCursor c(&d);
             c.setPosition(4);
             c.setPosition(d.findBlockByNumber(1).position() + 2, QTextCursor::KeepAnchor);
             c.beginEditBlock();
             c.insertText(QString(c.selectedText().size() - 1, u'x'));
             c.insertBlock();
             c.endEditBlock();
         }},
        {"a break with a format of its own in place of the one before", [spaced](QTextDocument &d) {
             QTextCursor c(&d);
             c.setPosition(4);
             c.setPosition(d.findBlockByNumber(1).position(), QTextCursor::KeepAnchor);
             c.beginEditBlock();
             c.insertText(QString(c.selectedText().size() - 1, u'y'));
             c.insertBlock(spaced);
             c.endEditBlock();
         }},
        {"a break at a block's start", [](QTextDocument &d) { QTextCursor(d.findBlockByNumber(2)).insertBlock(); }},
        {"new formats of a block", [](QTextDocument &d) {
             const QTextBlock block = d.findBlockByNumber(1);
             d.markContentsDirty(block.position(), block.length());
         }},
    };
    for (const Change &change : changes) {
        QTextDocument document;
        document.setPlainText(QStringLiteral("The keeper climbs\nthe stairs to the lamp room at the top\n"
                                             "and lights it\nas the storm comes in over the rocks"));
        laidOut(document);
        change.run(document);
        std::unique_ptr<QTextDocument> fresh(document.clone());
        laidOut(*fresh);
        EXPECT_EQ(allLines(&document), allLines(fresh.get())) << change.what;
    }
}

TEST(PagedLayout, AClickFindsThePositionOfEveryCaret)
{
    Fixture f(doc(scenes(14)));
    settle(f.pages());
    QTextDocument *document = f.editor()->document();
    const int end = document->characterCount() - 1;
    int onLaterPages = 0;
    for (int position = 0; position < end; position += 37) {
        QTextCursor c(document);
        c.setPosition(position);
        f.editor()->setTextCursor(c);
        const QRect caret = f.editor()->cursorRect();
        onLaterPages += caret.top() > f.pages()->geometry().pitch() ? 1 : 0;
        EXPECT_EQ(f.editor()->cursorForPosition(caret.center()).position(), position);
    }
    EXPECT_GT(onLaterPages, 10);
}

TEST(NameSuggestions, TheAtSignTriggersAtABlockStartOrAfterASpaceOutsideCode)
{
    struct Case
    {
        const char *block;
        const char *typed;
        bool opens;
        const char *query;
    } cases[] = {
        {R"({"type":"action"})", "@", true, ""},
        {R"({"type":"action"})", "@Ch", true, "Ch"},
        {R"({"type":"action","content":[{"type":"text","text":"Hello"}]})", " @", true, ""},
        {R"({"type":"action","content":[{"type":"text","text":"mail"}]})", "@host", false, ""},
        {R"({"type":"action","content":[{"type":"text","text":"("}]})", "@", false, ""},
        {R"({"type":"action"})", "@a b", false, ""},
        {R"({"type":"codeBlock","attrs":{"language":null}})", "@", false, ""},
    };
    for (const Case &c : cases) {
        Fixture f(doc(c.block));
        f.view.show(); // the suggestion box is a layer of the view's window
        f.type(c.typed);
        ASSERT_EQ(f.suggestions()->isActive(), c.opens) << c.block << " + " << c.typed;
        if (c.opens) {
            EXPECT_EQ(f.suggestions()->active()->query, QString::fromUtf8(c.query));
            ASSERT_TRUE(f.list());
            EXPECT_TRUE(f.suggestions()->popup()->isVisible());
        }
    }
}

TEST(NameSuggestions, ArrowKeysWrapAndANewQuerySelectsTheFirstAgain)
{
    Fixture f(doc(R"({"type":"action"})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@");
    ASSERT_TRUE(f.list());
    EXPECT_EQ(f.list()->items().size(), 4);
    EXPECT_EQ(f.list()->selectedIndex(), 0);
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.list()->selectedIndex(), 3);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.list()->selectedIndex(), 0);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.list()->selectedIndex(), 2);
    const int fourRowsHigh = f.list()->height();
    f.type("c");
    EXPECT_EQ(f.list()->selectedIndex(), 0);
    EXPECT_EQ(f.list()->items().size(), 3) << "Char1, Char2, Loc1";
    // The list shows as many rows as candidates, in their order, the first selected.
    QStringList shown;
    for (const QPushButton *row : f.list()->findChildren<QPushButton *>())
        if (row->isVisibleTo(f.list()))
            shown << row->findChildren<QLabel *>().value(0)->text();
    EXPECT_EQ(shown, QStringList({"Char1", "Char2", "Loc1"}));
    EXPECT_LT(f.list()->height(), fourRowsHigh);
    // The keys went to the list only: the text holds just what was typed.
    EXPECT_EQ(f.editor()->document()->firstBlock().text(), "@c");
}

TEST(NameSuggestions, ANameFromTheProjectShowsAsPlainTextAndNoFileItNamesIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("picture.png"))));
    rq::testing::OpenWatch watch(dir.filePath(QStringLiteral("picture.png")));
    ASSERT_TRUE(watch.watching());
    const QString name = QStringLiteral("<b>x</b><img src=\"%1\">").arg(dir.filePath(QStringLiteral("picture.png")));
    const Value character = Value::object({{"id", "c1"}, {"name", name}});
    Fixture f(doc(R"({"type":"action"})"), rq::project::defaultProjectData().with("characters", Value::array({character})));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@");
    ASSERT_TRUE(f.list());
    f.list()->repaint();
    const QLabel *shown = f.list()->findChildren<QLabel *>().value(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), name);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_FALSE(watch.opened());
}

TEST(NameSuggestions, EnterWithNoResultInsertsNothing)
{
    for (const Value &project : {people(2), people(1).with("props", parseJson(R"([{"id":"p"}])"))}) {
        Fixture f(doc(R"({"type":"action"})"), project);
        f.view.show(); // the suggestion box is a layer of the view's window
        f.type(project["props"].size() ? "@" : "@zz");
        ASSERT_TRUE(f.list());
        EXPECT_TRUE(f.list()->items().isEmpty());
        EXPECT_FALSE(f.list()->findChildren<QWidget *>().isEmpty());
        const QString before = f.storedJson();
        f.key(Qt::Key_Return);
        EXPECT_EQ(f.storedJson(), before) << "no mention and no new block";
        EXPECT_EQ(f.editor()->document()->blockCount(), 2);
    }
}

TEST(NameSuggestions, EscapeDismissesUntilASpaceAndANewAtSign)
{
    Fixture f(doc(R"({"type":"action"})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@C");
    ASSERT_TRUE(f.suggestions()->isActive());
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.suggestions()->isActive());
    EXPECT_FALSE(f.suggestions()->popup());
    f.type("ha");
    EXPECT_FALSE(f.suggestions()->isActive());
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.editor()->document()->blockCount(), 3) << "Enter is the editor's again";
    f.type(" @");
    EXPECT_TRUE(f.suggestions()->isActive());
}

TEST(NameSuggestions, ChoosingInsertsTheMentionAndOneSpace)
{
    Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"See  now"}]})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    QTextCursor c = f.editor()->textCursor();
    c.setPosition(f.editor()->document()->firstBlock().position() + 4);
    f.editor()->setTextCursor(c);
    f.type("@cha");
    ASSERT_TRUE(f.suggestions()->isActive());
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Return);
    EXPECT_FALSE(f.suggestions()->isActive());
    const Value block = f.store.state().projectData["scriptContent"]["content"].at(0);
    EXPECT_EQ(writeJson(block["content"]),
              R"([{"type":"text","text":"See "},{"type":"mention","attrs":{"id":"id-Char2","label":"Char2","mentionSuggestionChar":"@"}},{"type":"text","text":" now"}])");
    EXPECT_EQ(f.editor()->textCursor().position(), f.editor()->document()->firstBlock().position() + 6);
    EXPECT_EQ(f.editor()->document()->blockCount(), 2);
}

TEST(NameSuggestions, BackspaceAfterAMentionLeavesAnAtSignAndReopensTheList)
{
    Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"Hi "},{"type":"mention","attrs":{"id":"id-Char1","label":"Char1","mentionSuggestionChar":"@"}}]})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(f.editor()->document()->firstBlock().text(), "Hi @");
    ASSERT_TRUE(f.suggestions()->isActive());
    EXPECT_EQ(f.list()->items().size(), 4);
    EXPECT_EQ(writeJson(f.store.state().projectData["scriptContent"]["content"].at(0)["content"]),
              R"([{"type":"text","text":"Hi @"}])");
}

TEST(TitlePage, KeystrokesStoreTheTextUnchangedAndMarkTheProject)
{
    Fixture f(doc(R"({"type":"action"})"));
    auto *page = f.view.findChild<TitlePage *>();
    ASSERT_TRUE(page);
    EXPECT_EQ(titleField(page, "titleField")->toPlainText(), "Untitled Project");
    EXPECT_EQ(titleField(page, "titleField")->font().capitalization(), QFont::AllUppercase);

    struct Case
    {
        TitleField *field;
        const char *key;
        QList<QPair<QString, Qt::Key>> input;
        const char *stored;
    } cases[] = {
        {titleField(page, "authorField"), "author", {{"jo", Qt::Key_unknown}}, "jo"},
        {titleField(page, "contactField"), "contact", {{"a", Qt::Key_Return}, {"b", Qt::Key_Return}, {"c", Qt::Key_unknown}}, "a\nb\nc"},
        {titleField(page, "titleField"), "title", {{" x", Qt::Key_unknown}}, "Untitled Project x"},
    };
    for (const Case &c : cases) {
        QTextCursor end = c.field->textCursor();
        end.movePosition(QTextCursor::End);
        c.field->setTextCursor(end);
        for (const auto &[text, key] : c.input) {
            for (const QChar ch : text) {
                f.store.setIsDirty(false);
                QTest::keyClicks(c.field, QString(ch));
                EXPECT_TRUE(f.store.state().isDirty) << c.key;
            }
            if (key != Qt::Key_unknown)
                QTest::keyClick(c.field, key);
        }
        EXPECT_EQ(f.store.state().projectData["metadata"][c.key].toStdString(), c.stored);
    }
    // A title from elsewhere is shown; the lower case typed stays lower case in the store.
    f.store.updateMetadata(Value::object({{"title", "night shift"}}));
    EXPECT_EQ(titleField(page, "titleField")->toPlainText(), "night shift");
}

bool underlined(const QTextBlock &block)
{
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            return true;
    return false;
}

TEST(SpellChecking, FollowsTheSettingInTheTitlePageAndTheScript)
{
    waitForSpellingDictionary();
    for (const char *settings : {"{}", R"({"spellcheck":true})", R"({"spellcheck":false})"}) {
        const bool on = std::string(settings) != R"({"spellcheck":false})";
        Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"The keeper climbs"}]})"), people(0),
                  parseJson(settings));
        auto *page = f.view.findChild<TitlePage *>();
        QTest::keyClicks(titleField(page, "authorField"), "Wrtten");
        EXPECT_EQ(underlined(titleField(page, "authorField")->document()->firstBlock()), on) << settings;
        EXPECT_FALSE(underlined(f.editor()->document()->firstBlock())) << "known words are not marked";
        f.type(" stairz");
        EXPECT_EQ(underlined(f.editor()->document()->firstBlock()), on) << settings;
    }
    // Switching the setting off takes the marks away at once.
    Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"stairz"}]})"), people(0));
    EXPECT_TRUE(underlined(f.editor()->document()->firstBlock()));
    f.store.setGlobalSettings(parseJson(R"({"spellcheck":false})"));
    EXPECT_FALSE(underlined(f.editor()->document()->firstBlock()));
}

// The dictionary is read in the background: a script view opened before it is ready shows its text
// at once, and the marks follow in the whole script and on the title page without counting as an edit.
TEST(SpellChecking, MarksFollowWhenTheDictionaryHasBeenRead)
{
    // The dictionary is taken over by the event loop, so it stays unread until the test lets the loop
    // run, however fast it is read; once taken over it stays for the process.
    if (isSpellingDictionaryReady())
        GTEST_SKIP() << "the dictionary was read earlier in this process; the test needs a process of its own";
    rq::core::Array blocks;
    for (int i = 0; i < 3000; ++i)
        blocks.push_back(parseJson(R"({"type":"action","content":[{"type":"text","text":"The keeper climbs the stairz"}]})"));
    const Value script = Value::object({{"type", "doc"}, {"content", Value(std::move(blocks))}});
    Fixture f(script, people(0));
    auto *page = f.view.findChild<TitlePage *>();
    QTest::keyClicks(titleField(page, "authorField"), "Wrtten");
    const Value reported = f.store.state().projectData["scriptContent"];
    const bool dirtyBefore = f.store.state().isDirty;
    ASSERT_FALSE(isSpellingDictionaryReady());
    const QTextBlock first = f.editor()->document()->firstBlock();
    const QTextBlock last = f.editor()->document()->lastBlock().previous();
    const QTextBlock author = titleField(page, "authorField")->document()->firstBlock();
    EXPECT_FALSE(underlined(first) || underlined(last) || underlined(author)) << "no marks before the dictionary";

    const auto marked = [&] { return underlined(first) && underlined(last) && underlined(author); };
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil(marked, 10000))
        << "first " << underlined(first) << ", last " << underlined(last) << ", title page " << underlined(author);
    EXPECT_TRUE(isSpellingDictionaryReady());
    EXPECT_TRUE(f.store.state().projectData["scriptContent"].isSameAs(reported)) << "marks are no edit";
    EXPECT_EQ(f.store.state().isDirty, dirtyBefore);
}

// A keystroke repaints the lines it changed, once: not the whole page in sight, and no second paint
// after it when the spelling marks stay as they were.
TEST(ScriptEditorPainting, AKeystrokeRepaintsItsLinesOnce)
{
    waitForSpellingDictionary();
    // The caret's blinking repaints on its own beat.
    QApplication::setCursorFlashTime(0);
    Fixture f(doc(R"({"type":"action","content":[{"type":"text","text":"The keeper climbs the stairs."}]},)"
                  R"({"type":"character","content":[{"type":"text","text":"MAYA"}]},)"
                  R"({"type":"dialogue","content":[{"type":"text","text":"Someone has been keeping the light."}]},)"
                  R"({"type":"action","content":[{"type":"text","text":"She looks up."}]},)"
                  R"({"type":"character","content":[{"type":"text","text":"TOM"}]})"),
              people(0));
    // The first sheet of the script in sight, below the title page.
    f.view.resize(1000, 2300);
    f.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    struct PaintLog : QObject
    {
        std::vector<QRect> rects;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                rects.push_back(static_cast<QPaintEvent *>(event)->rect());
            return false;
        }
    } log;
    QTextCursor atDialogueEnd(f.editor()->document()->findBlockByNumber(2));
    atDialogueEnd.movePosition(QTextCursor::EndOfBlock);
    f.editor()->setTextCursor(atDialogueEnd);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    QWidget *viewport = f.editor()->viewport();
    const int lineHeight = f.editor()->cursorRect().height();
    for (const char *typed : {"a", "\b", " word", "z"}) {
        viewport->installEventFilter(&log);
        const QString keys = QString::fromUtf8(typed);
        if (keys == QLatin1String("\b"))
            f.key(Qt::Key_Backspace);
        else
            QCoreApplication::postEvent(f.editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keys));
        // Every paint the key asks for, also one that a later turn of the event loop would make.
        ASSERT_TRUE(rq::testing::runUntilIdle()) << typed;
        viewport->removeEventFilter(&log);
        ASSERT_EQ(log.rects.size(), 1u) << typed;
        EXPECT_LT(log.rects.front().height(), 5 * lineHeight) << typed;
        EXPECT_TRUE(log.rects.front().intersects(f.editor()->cursorRect())) << typed;
        log.rects.clear();
    }
    // "wordz" is misspelt: its mark came with the key's own paint.
    EXPECT_TRUE(underlined(f.editor()->document()->findBlockByNumber(2)));
}

namespace {

int colorDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The first column of `area` holding a pixel clearly unlike `background`: where a text's ink starts.
int firstInkColumn(const QImage &image, const QRect &area, QColor background)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (colorDistance(image.pixelColor(x, y), background) > 60)
                return x;
    return -1;
}

int lastInkColumn(const QImage &image, const QRect &area, QColor background)
{
    for (int x = area.right(); x >= area.left(); --x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (colorDistance(image.pixelColor(x, y), background) > 60)
                return x;
    return -1;
}

// The pixel of `area` least like `background`: the full colour of a text drawn there.
QColor inkColor(const QImage &image, const QRect &area, QColor background)
{
    QColor ink = background;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (colorDistance(image.pixelColor(x, y), background) > colorDistance(ink, background))
                ink = image.pixelColor(x, y);
    return ink;
}

// The middle row of each run of rows that hold ink on `background`: one for each line of text.
QList<int> inkLines(const QImage &image, QColor background)
{
    QList<int> middles;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
            ink = colorDistance(image.pixelColor(x, y), background) > 60;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            middles << (start + y - 1) / 2;
            start = -1;
        }
    }
    return middles;
}

bool waitUntil(const std::function<bool()> &done)
{
    return rq::testing::FakeHost::waitUntil(done, 5000);
}

class EditorLooks : public ::testing::TestWithParam<const char *>
{
protected:
    // The application's style sheet as the program sets it, which draws these widgets.
    void SetUp() override { rq::shell::applyTheme(QString::fromLatin1(GetParam())); }
    void TearDown() override { rq::shell::applyTheme(QStringLiteral("light")); }
    static QColor theme(const char *name) { return rq::theme::themeColor(QString::fromLatin1(name)); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(BothThemes, EditorLooks, ::testing::Values("light", "dark"));

TEST_P(EditorLooks, SuggestionsAreAsWideAsTheirLongestNameUpTo350AndEndInAnEllipsis)
{
    const Value places = parseJson(R"([{"id":"l1","name":"Lighthouse Stairwell"},)"
                                   R"({"id":"l2","name":"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}])");
    Fixture f(doc(R"({"type":"action"})"), people(1).with("locations", places));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@Ligh");
    ASSERT_TRUE(f.list());
    ASSERT_TRUE(waitUntil([&] { return f.suggestions()->popup()->isVisible(); }));
    const auto nameOf = [&](int row) { return f.list()->findChildren<QPushButton *>().at(row)->findChildren<QLabel *>().at(0); };
    QLabel *name = nameOf(0);
    ASSERT_EQ(name->text(), "Lighthouse Stairwell");
    EXPECT_GT(f.list()->width(), 200) << "wider than its least for a name that needs it";
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << "the whole name shows";

    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return f.list()->items().size() == 3; }));
    EXPECT_EQ(f.list()->width(), 350);
    QLabel *longName = nameOf(2);
    ASSERT_EQ(longName->text().size(), 40);
    ASSERT_LT(longName->width(), longName->fontMetrics().horizontalAdvance(longName->text()));
    // Cut off, the W's ink would run to the label's right edge; the ellipsis ends before it.
    const QImage image = f.list()->grab().toImage();
    const QRect area(longName->mapTo(f.list(), QPoint(0, 0)), longName->size());
    const int lastInk = lastInkColumn(image, area, theme("--bg-primary"));
    EXPECT_GT(lastInk, area.left());
    EXPECT_LT(lastInk, area.right() - 2);
}

TEST_P(EditorLooks, SuggestionBoxHasRoundCornersAndAShadowBelow)
{
    Fixture f(doc(R"({"type":"action"})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@");
    ASSERT_TRUE(f.list());
    MentionPopup *popup = f.suggestions()->popup();
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    const QImage image = popup->grab().toImage();
    const QRect box = f.list()->geometry();
    ASSERT_TRUE(image.hasAlphaChannel());
    EXPECT_LT(qAlpha(image.pixel(box.topLeft())), 255) << "the corner is round";
    EXPECT_EQ(colorDistance(image.pixelColor(box.left() + 2, box.center().y()), theme("--bg-primary")), 0);
    const int shadow = qAlpha(image.pixel(box.center().x(), box.bottom() + 3));
    EXPECT_GT(shadow, 0);
    EXPECT_LT(shadow, 60);
    EXPECT_LT(qAlpha(image.pixel(box.center().x(), image.height() - 1)), 5) << "the shadow fades out inside the box";
}

TEST_P(EditorLooks, NoResultAndMenuEntriesStartWhereTheirSpacingPutsThem)
{
    Fixture f(doc(R"({"type":"action"})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    f.type("@zzz");
    ASSERT_TRUE(f.list());
    ASSERT_TRUE(f.list()->items().isEmpty());
    const QImage list = f.list()->grab().toImage();
    const QColor background = theme("--bg-primary");
    // 1 px of border, 4 px of the box's spacing and 12 px of the text's own.
    const int noResult = firstInkColumn(list, QRect(3, 3, list.width() - 6, list.height() - 6), background);
    EXPECT_GE(noResult, 17);
    EXPECT_LE(noResult, 18);
    EXPECT_EQ(colorDistance(inkColor(list, QRect(3, 3, list.width() - 6, list.height() - 6), background),
                            theme("--text-secondary")), 0);
    f.key(Qt::Key_Escape);

    f.editor()->openContextMenuAt({100, 100});
    auto *menu = f.editor()->window()->findChild<QWidget *>(QStringLiteral("scriptContextMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    const QImage image = menu->grab().toImage();
    EXPECT_EQ(colorDistance(image.pixelColor(2, image.height() / 2), background), 0) << "the box is --bg-primary";
    for (QLabel *label : menu->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect area = label->geometry();
        const int ink = firstInkColumn(image, area, background);
        EXPECT_GE(ink, 17);
        EXPECT_LE(ink, 18);
        const bool header = label->text() == "FORMAT" || label->text() == "ACTIONS";
        EXPECT_LE(colorDistance(inkColor(image, area, background), theme(header ? "--text-secondary" : "--text-primary")), 8);
    }
}

TEST_P(EditorLooks, ContactLinesStand21PxApartTypedAndAsPlaceholder)
{
    Fixture f(doc(R"({"type":"action"})"));
    f.view.show(); // the suggestion box is a layer of the view's window
    auto *page = f.view.findChild<TitlePage *>();
    ASSERT_TRUE(page);
    TitleField *contact = titleField(page, "contactField");
    ASSERT_TRUE(contact->toPlainText().isEmpty());
    const QColor sheet = theme("--bg-secondary");
    const auto drawn = [&] { return page->grab(contact->geometry()).toImage(); };
    const QList<int> hinted = inkLines(drawn(), sheet);
    ASSERT_EQ(hinted.size(), 3);
    EXPECT_NEAR(hinted[1] - hinted[0], 21, 2);
    EXPECT_NEAR(hinted[2] - hinted[1], 21, 2);

    f.store.updateMetadata(Value::object({{"contact", "Contact Info\nPhone / Email\nAddress"}}));
    ASSERT_EQ(contact->toPlainText(), "Contact Info\nPhone / Email\nAddress");
    const QTextDocument *document = contact->document();
    const auto top = [&](int block) {
        return document->documentLayout()->blockBoundingRect(document->findBlockByNumber(block)).top();
    };
    EXPECT_DOUBLE_EQ(top(1) - top(0), 21);
    EXPECT_DOUBLE_EQ(top(2) - top(1), 21);
    // The placeholder's lines stand where the same lines typed do.
    const QList<int> typed = inkLines(drawn(), sheet);
    ASSERT_EQ(typed.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(typed[i], hinted[i], 1) << "line " << i;
}

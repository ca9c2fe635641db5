// A long script is laid out from the pages in sight on, the rest in slices of the event loop; a long
// pasted text is one block whose misspelt words are marked in the lines in sight.
#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptDocumentLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/ScriptView.h"
#include "ui/editor/SpellChecker.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;

namespace {

Value scenes(int count)
{
    rq::core::Array blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(parseJson(R"({"type":"sceneHeading","content":[{"type":"text","text":"INT. HALL - NIGHT"}]})"));
        blocks.push_back(parseJson(R"({"type":"action","content":[{"type":"text","text":"Rain hammers the glass while the keeper climbs the stairs, counting every step."}]})"));
        blocks.push_back(parseJson(R"({"type":"character","content":[{"type":"text","text":"MAYA"}]})"));
        blocks.push_back(parseJson(R"({"type":"dialogue","content":[{"type":"text","text":"We wait for the light."}]})"));
    }
    return Value::object({{"type", "doc"}, {"content", Value(std::move(blocks))}});
}

// The script view of a script, shown in a window of its own.
struct Shown
{
    explicit Shown(const Value &script)
        : store(rq::project::defaultProjectData().with("scriptContent", script), Value::emptyObject(),
                [](const Value &) {}),
          view(store)
    {
        view.resize(1000, 800);
    }
    ScriptEditor *editor() const { return view.editor(); }
    PagedLayout *pages() const { return editor()->findChild<PagedLayout *>(); }
    ScriptDocumentLayout *layout() const
    {
        return qobject_cast<ScriptDocumentLayout *>(editor()->document()->documentLayout());
    }
    bool settle() const
    {
        return rq::testing::FakeHost::waitUntil(
            [this] { return !layout()->isPlacing() && pages()->pageCount() == pages()->neededPageCount(); });
    }

    rq::store::AppStore store;
    ScriptView view;
};

// Every line of the document: its block, where it starts and the top of its box.
std::vector<std::tuple<int, int, double>> allLines(const Shown &shown)
{
    std::vector<std::tuple<int, int, double>> lines;
    const QTextDocument *document = shown.editor()->document();
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            lines.emplace_back(block.blockNumber(), block.layout()->lineAt(i).textStart(),
                               shown.layout()->lineBox(block, i).top());
    return lines;
}

// A script laid out and placed whole at once: whatever is asked of its last block places it all.
std::unique_ptr<Shown> placedWhole(const Value &script)
{
    auto shown = std::make_unique<Shown>(script);
    (void)shown->layout()->blockBoundingRect(shown->editor()->document()->lastBlock());
    EXPECT_FALSE(shown->layout()->isPlacing());
    return shown;
}

} // namespace

// The opened script shows its first pages before the rest is placed; as the slices come, the page
// count and the editor's height grow to those of the script placed whole, and every line stands where
// a whole layout puts it, also after a keystroke typed while the slices were still coming.
TEST(LongScript, PagesSettleToTheValuesOfAWholeLayout)
{
    const Value script = scenes(400);
    const auto whole = placedWhole(script);
    const int wholePages = whole->pages()->neededPageCount();
    ASSERT_GT(wholePages, 40);

    Shown opened(script);
    opened.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened.view));
    EXPECT_TRUE(opened.layout()->isPlacing()) << "the rest is placed in slices";
    EXPECT_LT(opened.pages()->neededPageCount(), wholePages);
    ASSERT_TRUE(opened.settle());
    EXPECT_EQ(opened.pages()->pageCount(), wholePages);
    QCoreApplication::processEvents(); // the whole layout's furniture follows in the next frame
    EXPECT_EQ(opened.editor()->height(), whole->editor()->height());
    EXPECT_EQ(allLines(opened), allLines(*whole));

    // A keystroke on the first page while the slices of a new opening come, and one that adds a line.
    Shown typed(script);
    typed.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed.view));
    ASSERT_TRUE(typed.layout()->isPlacing());
    QTextCursor c(typed.editor()->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    typed.editor()->setTextCursor(c);
    QTest::keyClicks(typed.editor(), QStringLiteral(" The lamp room door stands open and the wind is in."));
    ASSERT_TRUE(typed.settle());
    const auto fresh = placedWhole(typed.store.state().projectData["scriptContent"]);
    EXPECT_EQ(typed.pages()->pageCount(), fresh->pages()->neededPageCount());
    EXPECT_EQ(allLines(typed), allLines(*fresh));
}

// A paint shows the page in sight while the later pages wait, and asking for a block far down (the
// caret sent to the end) places the script that far at once, where a whole layout puts it.
TEST(LongScript, PagesInSightArePaintedFirstAndFarBlocksArePlacedWhenAsked)
{
    const Value script = scenes(400);
    Shown opened(script);
    opened.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened.view));
    ASSERT_TRUE(opened.layout()->isPlacing());
    const QImage firstPage = opened.editor()->viewport()->grab(QRect(0, 0, 900, 400)).toImage();
    const QColor sheet = firstPage.pixelColor(450, 50);
    int inked = 0;
    for (int y = 100; y < 400; ++y)
        for (int x = 100; x < 800; ++x)
            inked += firstPage.pixelColor(x, y) != sheet ? 1 : 0;
    EXPECT_GT(inked, 500) << "the first page shows its text";
    EXPECT_TRUE(opened.layout()->isPlacing()) << "painting the first page placed only what it shows";

    const QTextBlock last = opened.editor()->document()->lastBlock().previous();
    const QRectF asked = opened.layout()->blockBoundingRect(last);
    const auto whole = placedWhole(script);
    EXPECT_EQ(asked, whole->layout()->blockBoundingRect(whole->editor()->document()->lastBlock().previous()));
}

// A pasted text of many lines becomes one block with line breaks in it; being long, it carries no
// spelling formats, and its misspelt word is underlined in red where it is shown.
TEST(LongScript, ALongPasteIsOneBlockWhoseMisspeltWordsAreMarkedInSight)
{
    waitForSpellingDictionary();
    if (misspeltWords(QStringLiteral("Teh")).empty())
        GTEST_SKIP() << "no English dictionary installed";
    Shown shown(parseJson(R"({"type":"doc","content":[{"type":"action"},{"type":"paragraph"}]})"));
    shown.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.view));
    shown.view.activateWindow();
    shown.editor()->setFocus();
    QString text = QStringLiteral("Teh keeper climbs.\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Rain hammers the glass while the keeper climbs the stairs %1.\n").arg(i);
    QApplication::clipboard()->setText(text);
    const int blocksBefore = shown.editor()->document()->blockCount();
    QTest::keyClick(shown.view.window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);

    ASSERT_EQ(shown.editor()->document()->blockCount(), blocksBefore);
    const QTextBlock pasted = shown.editor()->document()->firstBlock();
    EXPECT_EQ(pasted.text().count(lineBreakChar), 201);
    for (const QTextLayout::FormatRange &range : pasted.layout()->formats())
        EXPECT_NE(range.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);

    // The underline's red (#E81123) under the first line's misspelt word, and none under the second
    // line, whose words are known.
    const auto redUnder = [&](int line) {
        const QRect area = shown.layout()->lineBox(pasted, line).adjusted(0, 0, 0, 4).toAlignedRect();
        const QImage image = shown.editor()->viewport()->grab(area).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 100 ? 1 : 0;
            }
        return red;
    };
    EXPECT_GT(redUnder(0), 5) << "the misspelt first word is underlined";
    EXPECT_EQ(redUnder(1), 0);
}

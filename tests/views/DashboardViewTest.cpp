/*
 * Tests the dashboard's page estimate, which turns a script in either node-tree or HTML form into
 * a page count, and then the DashboardView built on a store. flattenScriptText reduces a script to
 * one string, and estimatePageCount counts its words at 250 a page, rounding up, with one page as
 * the floor. The view tests build a store from a project, click the four count cards and the
 * continue button to check the store's current view, and type into metadata fields to check that
 * projectData is written on each key.
 */
#include "ui/core/Json.h"
#include "ui/views/DashboardView.h"

#include "tests/views/ViewTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::views::DashboardView;
using rq::views::estimatePageCount;

namespace {

// Builds the node-tree shape that flattenScriptText walks: text leaves inside paragraphs inside a
// doc.
Value textNode(const QString &text)
{
    return Value::object({{"type", "text"}, {"text", Value(text)}});
}

Value paragraph(Value content)
{
    return Value::object({{"type", "paragraph"}, {"content", std::move(content)}});
}

Value doc(Value blocks)
{
    return Value::object({{"type", "doc"}, {"content", std::move(blocks)}});
}

// A script of `words` words spread over blocks of seven words each.
Value scriptOfWords(int words)
{
    rq::core::Array blocks;
    // The inner loop stops at seven words or when done reaches words, so 250 words make 35 full
    // blocks and one block of five.
    for (int done = 0; done < words;) {
        QStringList line;
        for (int i = 0; i < 7 && done < words; ++i, ++done)
            line << QStringLiteral("word");
        blocks.push_back(paragraph(Value::array({textNode(line.join(QLatin1Char(' ')))})));
    }
    return doc(Value(std::move(blocks)));
}

} // namespace

TEST(PageEstimate, CountsWordsAtTwoHundredFiftyAPage)
{
    struct Case
    {
        const char *name;
        Value script;
        int pages;
    };
    // Each boundary pair checks the rounding up: 250 words fit one page and 251 need two; 500 fit
    // two and 501 need three. A null script, an empty paragraph and a number all give the one-page
    // floor.
    const Case cases[] = {
        {"no script", Value(nullptr), 1},
        {"empty document", doc(Value::array({Value::object({{"type", "paragraph"}})})), 1},
        {"250 words", scriptOfWords(250), 1},
        {"251 words", scriptOfWords(251), 2},
        {"500 words", scriptOfWords(500), 2},
        {"501 words", scriptOfWords(501), 3},
        {"not a script", Value(42), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(estimatePageCount(c.script), c.pages) << c.name;

    // A quotation's own text counts, as the text of any other node does.
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("word");
    const Value quotation = Value::object({{"type", "blockquote"}, {"text", Value(words.join(QLatin1Char(' ')))}});
    // The 300 words in the blockquote's own text field make two pages.
    EXPECT_EQ(estimatePageCount(doc(Value::array({quotation}))), 2);
}

TEST(PageEstimate, FlattensEveryNodeByItsTextOrItsChildren)
{
    // Word counts show through the text that the page estimate is made from.
    const struct
    {
        const char *json;
        const char *text;
    } cases[] = {
        {"null", ""},
        {R"("plain")", "plain"},
        {R"({"type":"text","text":"hi"})", "hi "},
        {R"({"type":"text","text":""})", " "},
        {R"({"type":"mention","attrs":{"label":"ANNA BELL"}})", " "},
        {R"({"type":"hardBreak"})", " "},
        {R"({"type":"paragraph"})", " "},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"bo"},{"type":"text","text":"ld"}]}]})",
         "bo ld "},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"end"}]},)"
         R"({"type":"paragraph","content":[{"type":"mention","attrs":{"label":"ANNA"}},{"type":"text","text":"start"}]}]})",
         "end  start "},
        // Containers follow the same rule: their own text first, else their children, bare strings
        // among them included.
        {R"({"type":"doc","content":[{"type":"blockquote","text":"own","content":[{"type":"text","text":"inner"}]}]})",
         "own "},
        {R"({"type":"doc","content":[{"type":"blockquote","content":["bare ",{"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]})",
         "bare x "},
        {R"({"type":"doc","content":[{"type":"bulletList","text":"list","content":[{"type":"listItem","text":"item"}]}]})",
         "list "},
        {R"({"type":"doc","content":[{"type":"orderedList","content":[{"type":"listItem","text":"item"},)"
         R"({"type":"listItem","content":["loose"]}]}]})",
         "item loose"},
        {R"({"type":"doc","content":["top",{"type":"paragraph","content":[]}]})", "top"},
    };
    // A text node gives its text plus a space, and a non-text leaf such as a mention or a hard
    // break gives a lone space and ignores its attrs. A node with content gives its children's
    // text with nothing added between, and an empty content array gives nothing. So "end  start "
    // is end and a space, then the mention's space, then start and a space.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Cases are parsed from JSON so that they read as stored scripts.
        EXPECT_EQ(rq::views::flattenScriptText(rq::core::parseJson(c.json)), QString::fromUtf8(c.text));
    }
}

TEST(PageEstimate, HtmlScriptsLoseTheirTags)
{
    // The 251 words are split only by non-breaking spaces and still make two pages, so U+00A0
    // counts as a word break.
    QString words;
    for (int i = 0; i < 251; ++i)
        words += QStringLiteral("w\u00A0");
    EXPECT_EQ(estimatePageCount(Value(QStringLiteral("<p>") + words + QStringLiteral("</p>"))), 2);
    // Two paragraphs of one word each with nothing between them make one word.
    QString glued = QStringLiteral("<p>one</p><p>two</p>");
    // With its tags gone, glued reads "onetwo" plus 249 x's: 250 words and one page. Its first 20
    // characters are the two paragraphs, so mid(20) keeps only the x's, and "one two" brings the
    // count to 251, two pages.
    for (int i = 0; i < 249; ++i)
        glued += QStringLiteral(" x");
    EXPECT_EQ(estimatePageCount(Value(glued)), 1);
    EXPECT_EQ(estimatePageCount(Value(QStringLiteral("<p>one two</p>") + glued.mid(20))), 2);
    // Everything after a "<" that no ">" follows is gone.
    EXPECT_EQ(estimatePageCount(Value(QStringLiteral("a <b") + words)), 1);
    // An empty string still gives one page.
    EXPECT_EQ(estimatePageCount(Value("")), 1);
}

namespace {

class DashboardViewTest : public ::testing::Test
{
protected:
    void open(const Value &project)
    {
        store = rq::testing::makeStore(project);
        view = std::make_unique<DashboardView>(*store);
        view->resize(1100, 800);
        view->show();
    }

    // The count cards in their order on the page, and the value one shows.
    QList<QWidget *> cards() const { return view->findChildren<QWidget *>(QStringLiteral("statCard")); }
    // Reads the statValue label of the card at that index, in findChildren order.
    QString cardValue(int index) const
    {
        return cards().value(index)->findChild<QLabel *>(QStringLiteral("statValue"))->text();
    }
    // Finds a line edit by the text of its label, so the tests use the words shown on screen.
    QLineEdit *field(const char *label) const
    {
        return rq::testing::fieldLabelled<QLineEdit>(view.get(), QString::fromLatin1(label));
    }

    rq::testing::FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<DashboardView> view;
};

} // namespace

TEST_F(DashboardViewTest, EachCountCardOpensItsView)
{
    open(Value::object({{"metadata", Value::emptyObject()}}));
    // The card order on the page and the view each card opens.
    const std::pair<QString, QString> cards[] = {
        {QStringLiteral("Pages"), QStringLiteral("script")},
        {QStringLiteral("Characters"), QStringLiteral("characters")},
        {QStringLiteral("Locations"), QStringLiteral("locations")},
        {QStringLiteral("Props"), QStringLiteral("props")},
    };
    ASSERT_EQ(this->cards().size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Reset before each click, so the check sees that click's own effect and not the view left
        // by the card before.
        store->setCurrentView(QStringLiteral("dashboard"));
        QWidget *card = this->cards()[i];
        EXPECT_EQ(card->accessibleName(), cards[i].first);
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("statLabel"))->text(), cards[i].first);
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(store->state().currentView, cards[i].second) << cards[i].first.toStdString();
    }
    store->setCurrentView(QStringLiteral("dashboard"));
    // The continue button opens the script, as the Pages card does.
    QTest::mouseClick(rq::testing::partOf<QPushButton>(view.get(), "continueWriting"), Qt::LeftButton);
    EXPECT_EQ(store->state().currentView, QStringLiteral("script"));
}

TEST_F(DashboardViewTest, CountsFollowTheStoreAndMissingListsCountZero)
{
    // A null script counts as one page, the floor, and two characters count 2. A string in place
    // of locations and a missing props both count 0, and with no metadata the title field is
    // empty.
    open(Value::object({{"scriptContent", nullptr}, {"characters", Value::array({Value::emptyObject(), Value::emptyObject()})},
                        {"locations", "broken"}}));
    EXPECT_EQ(cardValue(0), QStringLiteral("1"));
    EXPECT_EQ(cardValue(1), QStringLiteral("2"));
    EXPECT_EQ(cardValue(2), QStringLiteral("0"));
    EXPECT_EQ(cardValue(3), QStringLiteral("0"));
    EXPECT_EQ(field("Project Title")->text(), QString());

    // 600 words need three pages, since 600 / 250 rounds up to 3; the counts follow the store
    // without reopening the view.
    store->updateScriptContent(scriptOfWords(600));
    store->updateProjectData(Value::object({{"props", Value::array({Value::emptyObject()})}}));
    EXPECT_EQ(cardValue(0), QStringLiteral("3"));
    EXPECT_EQ(cardValue(3), QStringLiteral("1"));
}

TEST_F(DashboardViewTest, TypingInAFieldWritesTheMetadataAtOnce)
{
    open(Value::object({{"metadata", Value::object({{"title", "Dune"}, {"genre", "Drama"}})}}));
    EXPECT_EQ(field("Project Title")->text(), QStringLiteral("Dune"));
    QLineEdit *genre = field("Genre");
    genre->setFocus();
    // Moves the cursor to the end without selecting, so the S key appends and "Drama" becomes
    // "Dramas"; that one key already marks the store dirty.
    genre->end(false);
    QTest::keyClick(genre, Qt::Key_S);
    EXPECT_TRUE(store->state().isDirty);
    EXPECT_EQ(store->state().projectData["metadata"]["genre"].toQString(), QStringLiteral("Dramas"));
    genre->selectAll();
    QTest::keyClick(genre, Qt::Key_Delete);
    // An emptied field stores an empty string rather than dropping the key.
    EXPECT_EQ(store->state().projectData["metadata"]["genre"], Value(""));

    // Language starts with no stored value, and typing adds its key.
    QTest::keyClicks(field("Language"), QStringLiteral("English"));
    EXPECT_EQ(store->state().projectData["metadata"]["language"].toQString(), QStringLiteral("English"));
}

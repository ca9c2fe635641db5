/*
 * Tests the editor's layout and lookup logic without widgets: searching project records for
 * mention candidates, placing the mention popup inside the window, page measures and the flow of
 * line boxes across pages, and splitting text into words for spell checking. Each test calls a
 * free function with plain values and checks exact results.
 */
#include "ui/core/Json.h"
#include "ui/editor/MentionCandidates.h"
#include "ui/editor/MentionPopup.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/SpellChecker.h"

#include <gtest/gtest.h>

using namespace rq::editor;
using rq::core::parseJson;
using rq::core::Value;

namespace {

// Builds `count` records named prefix plus 1 to count, each with the id "id-" plus its name. For
// example, records("Loc", 2) gives Loc1/id-Loc1 and Loc2/id-Loc2.
Value records(const char *prefix, int count)
{
    rq::core::Array list;
    for (int i = 0; i < count; ++i) {
        const std::string n = prefix + std::to_string(i + 1);
        list.push_back(Value::object({{"id", "id-" + n}, {"name", n}}));
    }
    return Value(std::move(list));
}

// Formats each candidate as "label/kind". An empty optional yields an empty list, so tests that
// must tell failure apart from no matches check the optional directly.
QStringList labels(const std::optional<QList<MentionItem>> &items)
{
    QStringList out;
    for (const MentionItem &item : items.value_or(QList<MentionItem>{}))
        out << item.label + QLatin1Char('/') + mentionKindName(item.type);
    return out;
}

} // namespace

// Characters come first, then props, then locations, whatever the key order of the project object.
// With 12 characters the cap of 10 is reached inside the characters, so no prop is listed.
TEST(MentionCandidates, CharactersThenPropsThenLocationsAtMostTen)
{
    const Value project = Value::object({{"locations", records("Loc", 2)}, {"props", records("Prop", 3)},
                                         {"characters", records("Char", 2)}});
    EXPECT_EQ(labels(findMentionCandidates(project, {})),
              QStringList({"Char1/Character", "Char2/Character", "Prop1/Prop", "Prop2/Prop", "Prop3/Prop",
                           "Loc1/Location", "Loc2/Location"}));

    const Value crowded = Value::object({{"characters", records("Char", 12)}, {"props", records("Prop", 3)}});
    const auto ten = findMentionCandidates(crowded, {});
    ASSERT_TRUE(ten);
    ASSERT_EQ(ten->size(), 10);
    EXPECT_EQ(ten->back().label, "Char10");
    EXPECT_EQ(ten->front().id.toStdString(), "id-Char1");
}

// Matching is a substring test that ignores case. "ay" matches MAYA, Maypole and Bay but not Tom.
TEST(MentionCandidates, QueryMatchesAnywhereIgnoringCase)
{
    const Value project = parseJson(R"({"characters":[{"id":"a","name":"MAYA REYES"},{"id":"b","name":"Tom"}],
                                        "props":[{"id":"c","name":"Maypole"}],"locations":[{"id":"d","name":"Bay"}]})");
    EXPECT_EQ(labels(findMentionCandidates(project, "ay")),
              QStringList({"MAYA REYES/Character", "Maypole/Prop", "Bay/Location"}));
    EXPECT_EQ(labels(findMentionCandidates(project, "REY")), QStringList({"MAYA REYES/Character"}));
    EXPECT_TRUE(findMentionCandidates(project, "zz")->isEmpty());
}

TEST(MentionCandidates, MissingListsAreEmptyAndABadNameFailsTheQuery)
{
    // A missing list, a null list or a non-array value gives no candidates rather than a failure.
    EXPECT_TRUE(findMentionCandidates(Value::emptyObject(), "a")->isEmpty());
    EXPECT_TRUE(findMentionCandidates(parseJson(R"({"characters":null,"props":"x"})"), {})->isEmpty());
    // A bad record fails the whole list, also when it stands after ten good matches.
    for (const char *bad : {R"({"id":"x"})", R"({"id":"x","name":42})", R"({"id":"x","name":null})"}) {
        // Eleven good characters already reach the cap, yet the bad location still makes the
        // result empty, so every record is checked even after ten matches.
        const Value project = Value::object({{"characters", records("Char", 11)}, {"locations", Value::array({parseJson(bad)})}});
        EXPECT_FALSE(findMentionCandidates(project, "char")) << bad;
    }
}

// Worked from the cases, with a 300x200 popup in an 800 px high window. Below is the anchor's
// bottom plus 10, for example 120 + 10 = 130. An anchor at 580 would need 610 + 200 = 810 > 795,
// so the popup goes above at 580 - 10 - 200 = 370. Horizontally it is clamped to 1200 - 5 - 300 =
// 895 or to 5. If above would be negative, y becomes 2.
TEST(MentionPopupPlacement, BelowAboveAndInsideTheWindow)
{
    const QRect window(0, 0, 1200, 800);
    const QSize popup(300, 200);
    struct Case
    {
        QRect anchor;
        QPoint expected;
    } cases[] = {
        // 10 px below the anchor, at its left end.
        {QRect(100, 100, 50, 20), QPoint(100, 130)},
        // Below would come within 5 px of the lower edge: above the anchor instead.
        {QRect(100, 580, 50, 20), QPoint(100, 370)},
        {QRect(100, 560, 50, 20), QPoint(100, 590)},
        // Kept 5 px inside the right and left edges.
        {QRect(1100, 100, 50, 20), QPoint(895, 130)},
        {QRect(-40, 100, 50, 20), QPoint(5, 130)},
        // Above would leave the window: 2 px inside its top edge.
        {QRect(100, 20, 50, 770), QPoint(100, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mentionPopupPosition(c.anchor, popup, window), c.expected) << c.anchor.y();
    // The window's own position on the screen counts.
    EXPECT_EQ(mentionPopupPosition(QRect(250, 100, 50, 20), popup, QRect(300, 50, 1200, 800)), QPoint(305, 130));
}

// Default measures with a 19 px footer line: the body runs from 106 to 1169 - (10 + 19 + 96) =
// 1044, and pages repeat every 1209 px. minimumHeight adds 2 px to the last sheet's 1169.
TEST(PageGeometry, MeasuresOfTheSheets)
{
    PageGeometry g;
    g.footerLineHeight = 19;
    EXPECT_EQ(g.textWidth(), 635);
    EXPECT_EQ(g.pitch(), 1209);
    EXPECT_EQ(g.bodyTop(0), 106);
    EXPECT_EQ(g.bodyBottom(0), 1169 - 125);
    EXPECT_EQ(g.footerLineTop(1), 1209 + 1044 + 10);
    EXPECT_EQ(g.minimumHeight(1), 1171);
    EXPECT_EQ(g.minimumHeight(3), 2 * 1209 + 1169 + 2);

    // A y exactly at the body's bottom still counts as page 1; one pixel more needs page 2.
    EXPECT_EQ(g.pageCountFor(0), 1);
    EXPECT_EQ(g.pageCountFor(g.bodyBottom(0)), 1);
    EXPECT_EQ(g.pageCountFor(g.bodyBottom(0) + 1), 2);
    EXPECT_EQ(g.pageCountFor(g.bodyTop(1) + 20), 2);
    EXPECT_EQ(g.pageCountFor(g.bodyBottom(4) - 1), 5);
}

TEST(PageGeometry, LinesMoveWholeToTheNextBodyWithoutTheirSpace)
{
    PageGeometry g;
    g.footerLineHeight = 19;
    // 20 px lines: 46 fit in the body of 938 px; the 47th starts page 2 with no space above it.
    std::vector<LineBox> lines(50, LineBox{20, 0});
    // The body is 1044 - 106 = 938 px, so 46 lines (920 px) fit and the 47th would end at 940. Its
    // 16 px of spaceAbove is dropped when it moves to bodyTop(1).
    lines[46].spaceAbove = 16;
    const std::vector<double> tops = flowLines(g, lines);
    EXPECT_EQ(tops[0], g.bodyTop(0));
    EXPECT_EQ(tops[45] + 20, g.bodyTop(0) + 920);
    EXPECT_LE(tops[45] + 20, g.bodyBottom(0));
    EXPECT_EQ(tops[46], g.bodyTop(1));
    EXPECT_EQ(tops[47], g.bodyTop(1) + 20);
}

TEST(SpellChecking, WordsAreLettersWithInnerApostrophes)
{
    // The dictionary loads in the background, so this waits for it before any word can be judged.
    waitForSpellingDictionary();
    using Ranges = std::vector<std::pair<int, int>>;
    const struct
    {
        const char *text;
        Ranges misspelt;
    } cases[] = {
        {"Helo wrld, it's fine.", {{0, 4}, {5, 4}}},
        {"xqzt's and 'xqzt'", {{0, 6}, {12, 4}}},
        {"fine xqzt\u2019s", {{5, 6}}},
        {"the9xqzt 42", {{4, 4}}},
        {"\U0001D400xqzt", {{0, 6}}},
        {"", {}},
    };
    // Ranges are UTF-16 start and length. Inner apostrophes, straight or typographic, belong to
    // the word, and outer quotes do not. A digit separates words, and a letter outside the BMP
    // counts as two units of the word.
    for (const auto &c : cases)
        EXPECT_EQ(misspeltWords(QString::fromUtf8(c.text)), c.misspelt) << c.text;
}

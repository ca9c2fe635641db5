/*
 * Tests how script documents parsed from JSON are walked block by block and turned into text. The
 * helper `visits` turns a whole walk into "type|prefix|text" strings, so one table-driven test can
 * check each block's type, list prefix and text, and their order, in a single comparison. A second
 * test checks how `blockText` renders mentions, marks, line breaks and nested blocks.
 */
#include "ui/core/Json.h"
#include "ui/script/ScriptBlocks.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::script;

namespace {

// Every visit of a walk as "type|prefix|text", the text with mentions as their labels.
QStringList visits(const char *json)
{
    QStringList out;
    // The lambda appends one entry for each block that `forEachBlock` visits, in visit order, so
    // each expected list also checks the order of blocks.
    forEachBlock(core::parseJson(json), [&](const ScriptBlock &block) {
        out << QString::fromStdString(block.type) + QLatin1Char('|') + block.listPrefix + QLatin1Char('|')
                   + blockText(block.node, MentionText::Label);
    });
    return out;
}

} // namespace

TEST(ScriptBlocks, WalkGivesEachBlockItsTypePrefixAndText)
{
    struct Case
    {
        const char *name;
        const char *json;
        QStringList expected;
    };
    // In the numbered-list case, a `start` of 9 gives the first item "9. " and the next item "10.
    // ", and a later block inside the first item gets the two-space prefix. In the last case, the
    // top-level 7 is still visited with an empty type, prefix and text, but the 7 inside the list
    // item adds nothing, not even the marker an empty item gets.
    const Case cases[] = {
        {"not a document", R"("<p>old html</p>")", {}},
        {"no content", R"({"type":"doc"})", {}},
        {"top-level blocks in order, an empty one included",
         R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"INT. A"}]},)"
         R"({"type":"action"}]})",
         {"sceneHeading||INT. A", "action||"}},
        {"a quotation gives its blocks without a prefix",
         R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},)"
         R"({"type":"dialogue","content":[{"type":"text","text":"b"}]}]}]})",
         {"paragraph||a", "dialogue||b"}},
        {"a numbered list counts from its start; later blocks of an item line up under its text",
         R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":9,"type":null},"content":[)"
         R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]},)"
         R"({"type":"paragraph","content":[{"type":"text","text":"more"}]}]},)"
         R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"y"}]}]}]}]})",
         {"paragraph|9. |x", "paragraph|  |more", "paragraph|10. |y"}},
        {"an item without blocks still shows its marker",
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem"}]}]})", {"paragraph|- |"}},
        {"entries that are not nodes: visited at the top, passed over inside a list",
         R"({"type":"doc","content":[7,{"type":"bulletList","content":[{"type":"listItem","content":[7]}]}]})", {"||"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(visits(c.json), c.expected) << c.name;
}

TEST(ScriptBlocks, BlockTextReadsMentionsAsAskedAndLineBreaksAsLineFeeds)
{
    const core::Value block = core::parseJson(
        R"({"type":"action","content":[{"type":"mention","attrs":{"id":"c1","label":"ANNA","mentionSuggestionChar":"@"}},)"
        R"({"type":"text","marks":[{"type":"bold"}],"text":" runs"},{"type":"hardBreak"},)"
        R"({"type":"mention","attrs":{"id":"c2","label":null,"mentionSuggestionChar":"@"}},)"
        R"({"type":"paragraph","content":[{"type":"text","text":"held inside"}]}]})");
    // The second mention has a null label and shows its id "c2". The bold mark leaves the text as
    // it is, the hardBreak becomes "\n", and the nested paragraph's text does not appear at all.
    EXPECT_EQ(blockText(block, MentionText::Label), QStringLiteral("ANNA runs\nc2"));
    // With `TriggerAndLabel`, each mention is prefixed with its `mentionSuggestionChar`, and the
    // id fallback for a null label still applies.
    EXPECT_EQ(blockText(block, MentionText::TriggerAndLabel), QStringLiteral("@ANNA runs\n@c2"));
}

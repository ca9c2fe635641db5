/*
 * Tests the script model. It covers the element-type tables, reading stored JSON with
 * readScriptDocument, and the trips through ScriptTextDocument (loadScript, then toScript) and
 * through the clipboard's HTML form. Most checks compare writeJson text, so key order and left-out
 * defaults count as much as content. Fixtures come from the source tree and are trimmed before
 * comparing. The TextDocument tests edit through QTextCursor and check that the stored form
 * follows each edit, including when the cache was already filled.
 */
#include "ui/core/Json.h"
#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace rq::editor;
using namespace rq::script;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

namespace {

// Loads the document into a fresh ScriptTextDocument and writes its stored form back out, so a
// test can compare the result with the text it started from.
std::string roundTripThroughTextDocument(const Value &doc)
{
    ScriptTextDocument text;
    text.loadScript(doc);
    return writeJson(text.toScript());
}

// Reads a fixture from tests/fixtures/editor under RQ_SOURCE_DIR. It trims the text so that a
// trailing newline in the file does not upset byte-for-byte comparisons. A file that fails to open
// is reported by name, and the test goes on with whatever readAll gives.
std::string fixture(const char *name)
{
    QFile file(QStringLiteral(RQ_SOURCE_DIR "/tests/fixtures/editor/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().trimmed().toStdString();
}

} // namespace

// The screenplay types cycle in the listed order and wrap at both ends, so shot goes forward to
// sceneHeading. Types outside the list, such as paragraph or codeBlock, go forward to the first
// entry or back to the last.
TEST(ElementTypes, LabelsAndOrder)
{
    EXPECT_EQ(elementTypeLabel("sceneHeading"), "Scene Heading");
    EXPECT_EQ(elementTypeLabel("parenthetical"), "Parenthetical");
    EXPECT_EQ(elementTypeNames(), QStringList({"sceneHeading", "action", "character", "dialogue", "parenthetical",
                                               "transition", "shot"}));
    EXPECT_EQ(nextElementType("shot"), "sceneHeading");
    EXPECT_EQ(previousElementType("sceneHeading"), "shot");
    EXPECT_EQ(nextElementType("paragraph"), "sceneHeading");
    EXPECT_EQ(previousElementType("codeBlock"), "shot");
    EXPECT_EQ(placeholderForElement("heading"), "Start writing...");
}

// The second argument changes the answer only for some types. Action gives nothing when it is
// false and sceneHeading when it is true. Shot and paragraph give nothing either way.
TEST(ElementTypes, EnterTable)
{
    EXPECT_EQ(elementAfterEnter("sceneHeading", false), "action");
    EXPECT_EQ(elementAfterEnter("action", true), "sceneHeading");
    EXPECT_FALSE(elementAfterEnter("action", false));
    EXPECT_EQ(elementAfterEnter("character", false), "dialogue");
    EXPECT_EQ(elementAfterEnter("dialogue", false), "action");
    EXPECT_EQ(elementAfterEnter("parenthetical", false), "dialogue");
    EXPECT_EQ(elementAfterEnter("transition", false), "sceneHeading");
    EXPECT_FALSE(elementAfterEnter("shot", true));
    EXPECT_FALSE(elementAfterEnter("paragraph", true));
}

// Each case is already in stored form, so the trip must give it back unchanged. An empty node
// keeps no content key. Marks come before text. Attrs appear only where the type has them. A null
// mention id stays null.
TEST(StoredForm, KeysAndOmissions)
{
    struct Case
    {
        const char *name;
        const char *json;
    };
    const Case cases[] = {
        {"empty document", R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"empty character cue", R"({"type":"doc","content":[{"type":"character"},{"type":"paragraph"}]})"},
        {"bold text", R"({"type":"doc","content":[{"type":"character","content":[{"type":"text","marks":[{"type":"bold"}],"text":"JOHN"}]}]})"},
        {"heading level 2", R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"A"}]}]})"},
        {"mention with null id", R"({"type":"doc","content":[{"type":"action","content":[{"type":"mention","attrs":{"id":null,"label":"Ann","mentionSuggestionChar":"@"}}]}]})"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(roundTripThroughTextDocument(parseJson(c.json)), c.json) << c.name;
    }
}

// A freshly loaded block keeps the node it was made from as its stored form; that must be what the
// block gives when its stored form is built from its text.
TEST(StoredForm, ALoadedBlockGivesWhatItsTextGives)
{
    // The texts cover runs of spaces, accented letters, a dash, a character outside the Basic
    // Multilingual Plane, a line separator, the object replacement character and a tab. Each of
    // these could change when text passes through a text block.
    const char *texts[] = {"plain words", "  runs  of   spaces ", "caf\u00e9 \u2013 na\u00efve \U0001F3AC",
                           "a\u2028b", "object \uFFFC char", "tab\there"};
    for (const char *kind : {"action", "dialogue", "paragraph"}) {
        for (const char *chars : texts) {
            const Value doc = Value::object(
                {{"type", "doc"},
                 {"content", Value::array({Value::object({{"type", kind},
                                                          {"content", Value::array({Value::object(
                                                                          {{"type", "text"}, {"text", chars}})})}}),
                                           Value::object({{"type", "paragraph"}})})}});
            ScriptTextDocument text;
            text.loadScript(doc);
            // The stored form straight after loading, while the block still holds the node it was
            // made from.
            const std::string loaded = writeJson(text.toScript());
            // An edit that changes nothing in the end has the block's stored form built again.
            QTextCursor edit(&text);
            // A cursor made on the document stands at position 0. The x goes in there and is
            // deleted again, so the text ends up as before, but the first block has been edited.
            edit.insertText(QStringLiteral("x"));
            edit.deletePreviousChar();
            EXPECT_EQ(loaded, writeJson(text.toScript())) << kind << " " << chars;
        }
    }
}

// Each fixture must come back byte for byte three ways: read and written, through the text
// document, and through writeScriptHtml and readScriptHtml.
TEST(StoredForm, FixturesRoundTripToTheLetter)
{
    for (const char *name : {"screenplay.json", "standard-kinds.json", "empty.json"}) {
        const std::string text = fixture(name);
        const auto read = readScriptDocument(parseJson(text));
        // An empty result means the fixture could not be read. The later lines dereference it, so
        // the loop stops here.
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(writeJson(*read), text) << name;
        EXPECT_EQ(roundTripThroughTextDocument(*read), text) << name;
        // Through the clipboard's HTML form and back.
        EXPECT_EQ(writeJson(readScriptHtml(writeScriptHtml(*read))), text) << name;
    }
}

// Reading fills in defaults: heading level 1, and an ordered list's start 1 and null type. It
// drops unknown keys at the top and inside attrs, an empty marks list and an empty content list.
// It also drops attrs the type does not take, such as level on action.
TEST(StoredForm, ReadingCompletesAndDropsAttributes)
{
    const auto read = readScriptDocument(parseJson(
        R"({"type":"doc","extra":1,"content":[{"type":"heading","attrs":{"bogus":true},"content":[{"type":"text","text":"H","marks":[]}]},)"
        R"({"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[]}]}]},)"
        R"({"type":"action","attrs":{"level":3}}]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(writeJson(*read),
              R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"H"}]},)"
              R"({"type":"orderedList","attrs":{"start":1,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},)"
              R"({"type":"action"}]})");
}

// A script already in the form that reading gives (the program's own) is taken as it is; any other
// form is built again in that form.
TEST(StoredForm, AScriptInReadFormIsTakenAsItIs)
{
    // Both fixtures are already in read form, so isSameAs must hold between the read result and
    // the parsed input.
    for (const char *name : {"screenplay.json", "standard-kinds.json"}) {
        const Value stored = parseJson(fixture(name));
        const auto read = readScriptDocument(stored);
        ASSERT_TRUE(read) << name;
        EXPECT_TRUE(read->isSameAs(stored)) << name;
    }
    const struct
    {
        const char *stored;
        const char *read;
    } rebuilt[] = {
        {R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a","marks":[{"type":"bold"}]}]}]})",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"a"}]}]})"},
        {R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","marks":[{"type":"link","attrs":{"href":"x"}}],"text":"a"}]}]})",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","marks":[{"type":"link","attrs":{"href":"x","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":"a"}]}]})"},
        {R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2,"id":"h"}}]})",
         R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2}}]})"},
        {R"({"type":"doc","content":[{"type":"action","attrs":{}}]})", R"({"type":"doc","content":[{"type":"action"}]})"},
    };
    for (const auto &c : rebuilt) {
        const Value stored = parseJson(c.stored);
        const auto read = readScriptDocument(stored);
        ASSERT_TRUE(read) << c.stored;
        // The read result must differ from the input here, even though writing it gives valid
        // stored text.
        EXPECT_FALSE(read->isSameAs(stored)) << c.stored;
        EXPECT_EQ(writeJson(*read), c.read) << c.stored;
    }
}

TEST(StoredForm, UnreadableDocuments)
{
    // Each case must fail and leave a non-empty error. The cases are an unknown node type, an
    // unknown mark, a text node whose text is missing, empty or not a string, marks given as an
    // object instead of an array, and a top level that is an array.
    const char *cases[] = {
        R"({"type":"doc","content":[{"type":"table"}]})",
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a","marks":[{"type":"highlight"}]}]}]})",
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text"}]}]})",
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":""}]}]})",
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":7}]}]})",
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"a","marks":{"type":"bold"}}]}]})",
        R"([1,2])",
    };
    for (const char *json : cases) {
        QString error;
        EXPECT_FALSE(readScriptDocument(parseJson(json), &error)) << json;
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

TEST(StoredForm, PlainText)
{
    // The fixture is dereferenced unchecked, so a fixture that fails to read ends this test rather
    // than failing one check.
    const Value doc = *readScriptDocument(parseJson(fixture("screenplay.json")));
    // Each block's text is followed by a blank line, so two newlines come after every block. The
    // break inside the dialogue gives a single newline.
    EXPECT_EQ(scriptPlainText(doc),
              "INT. KITCHEN - DAY\n\nSunlight streams in. @JOHN pours coffee.\n\njohn\n\n(sighs)\n\n"
              "Another\nlong day.\n\n\n\nCUT TO:\n\nZOOM\n\n");
}

// The document holds "ab" (positions 0 to 2) and "cd". Filling the cache first makes the later
// toScript calls rely on the cache following each edit.
TEST(TextDocument, CachedBlocksFollowEdits)
{
    ScriptTextDocument text;
    text.loadScript(parseJson(R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"ab"}]},)"
                              R"({"type":"dialogue","content":[{"type":"text","text":"cd"}]}]})"));
    (void)text.toScript(); // fills the cache
    QTextCursor cursor(&text);
    // Position 1 lies between a and b, so the first block becomes "aXb" and the dialogue stays as
    // it was.
    cursor.setPosition(1);
    cursor.insertText("X");
    EXPECT_EQ(writeJson(text.toScript()),
              R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"aXb"}]},{"type":"dialogue","content":[{"type":"text","text":"cd"}]}]})");
    // Joining the two blocks keeps the first block's kind.
    cursor.setPosition(3);
    // "aXb" ends at position 3, where the block separator sits. Deleting it pulls "cd" into the
    // action block.
    cursor.deleteChar();
    EXPECT_EQ(writeJson(text.toScript()),
              R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"aXbcd"}]}]})");
    // Splitting gives two blocks of the kind.
    cursor.setPosition(2);
    // Position 2 splits "aXbcd" after "aX". The current block format is passed so that the new
    // block takes the same format.
    cursor.insertBlock(cursor.blockFormat(), QTextCharFormat());
    EXPECT_EQ(writeJson(text.toScript()),
              R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"aX"}]},{"type":"action","content":[{"type":"text","text":"bcd"}]}]})");
    // A kind change alone reaches the stored form too.
    text.setKind(cursor, text.begin(), "shot");
    // setKind changes only the first block's kind, with no text edit, and toScript reports it.
    EXPECT_EQ(writeJson(text.toScript()["content"].at(0)), R"({"type":"shot","content":[{"type":"text","text":"aX"}]})");
}

TEST(TextDocument, SelectionKeepsPartsOfBlocks)
{
    ScriptTextDocument text;
    text.loadScript(*readScriptDocument(parseJson(fixture("screenplay.json"))));
    QTextCursor cursor(&text);
    // "INT. " is 5 characters, so the selection starts at "KITCHEN". It ends 9 characters into the
    // next block, after "Sunlight ", and each cut part keeps its kind.
    cursor.setPosition(text.begin().position() + 5);
    cursor.setPosition(text.begin().next().position() + 9, QTextCursor::KeepAnchor);
    EXPECT_EQ(writeJson(text.selectionToScript(cursor)),
              R"({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"KITCHEN - DAY"}]},{"type":"action","content":[{"type":"text","text":"Sunlight "}]}]})");
}

/*
 * Tests that readScriptHtml turns HTML into the editor's JSON document and that writeScriptHtml
 * writes a form that reads back the same. It also tests limitHtmlNesting on its own. Every reading
 * check serializes the result with writeJson and compares it with an exact string, so the order of
 * keys, of marks and of text runs is part of what is tested. Cases run in tables, and the name or
 * markup of each case is streamed into its failure message.
 */
#include "ui/core/Json.h"
#include "ui/script/ElementType.h"
#include "ui/editor/HtmlNesting.h"
#include "ui/editor/ScriptHtml.h"

#include <gtest/gtest.h>

using namespace rq::editor;
using namespace rq::script;
using rq::core::writeJson;

namespace {

// Reads UTF-8 markup and serializes the document, so that a case's expectation can be a single
// JSON string.
std::string read(const char *html)
{
    return writeJson(readScriptHtml(QString::fromUtf8(html)));
}

} // namespace

TEST(HtmlReading, SampleScriptGivesFiveBlocks)
{
    // The built-in sample script reads as five blocks, one for each class on its divs, and the
    // whitespace between the divs is lost.
    EXPECT_EQ(writeJson(readScriptHtml(sampleScript())),
              R"j({"type":"doc","content":[{"type":"sceneHeading","content":[{"type":"text","text":"INT. KITCHEN - DAY"}]},)j"
              R"j({"type":"action","content":[{"type":"text","text":"Sunlight streams through the window. JOHN (30s) pours a cup of coffee. He looks exhausted."}]},)j"
              R"j({"type":"character","content":[{"type":"text","text":"JOHN"}]},)j"
              R"j({"type":"parenthetical","content":[{"type":"text","text":"(sighs)"}]},)j"
              R"j({"type":"dialogue","content":[{"type":"text","text":"Another long day."}]}]})j");
}

TEST(HtmlReading, Cases)
{
    struct Case
    {
        const char *name;
        const char *html;
        const char *json;
    };
    // Some rules these cases pin down: a class attribute naming two classes gives a plain
    // paragraph. A font-weight of 600 counts as bold, and neighbouring runs with equal marks
    // merge, as in "ab". Code drops bold. A mention span with no data-id or data-label gives
    // nulls. A link with a disallowed scheme keeps its text without the link mark. Loose text and
    // tags after an unknown element become paragraphs. A script element leaves one empty
    // paragraph.
    const Case cases[] = {
        {"indentation between blocks is removed", "<div class=\"action\">A</div>\n  <div class=\"shot\">B</div>\n",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"A"}]},{"type":"shot","content":[{"type":"text","text":"B"}]}]})"},
        {"two classes make a paragraph", "<div class=\"character extra\">JOHN</div>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"JOHN"}]}]})"},
        {"marks from tags and styles",
         "<p><b>a</b><span style=\"font-weight: 600\">b</span><i>c</i><span style=\"text-decoration: line-through\">d</span>"
         "<u>e</u><strong style=\"font-style:italic\">f</strong></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"bold"}],"text":"ab"},)"
         R"({"type":"text","marks":[{"type":"italic"}],"text":"c"},{"type":"text","marks":[{"type":"strike"}],"text":"d"},)"
         R"({"type":"text","marks":[{"type":"underline"}],"text":"e"},{"type":"text","marks":[{"type":"bold"},{"type":"italic"}],"text":"f"}]}]})"},
        {"inline code excludes other marks", "<p><b><code>x</code></b></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"code"}],"text":"x"}]}]})"},
        {"mention from span attributes",
         "<div class=\"action\"><span data-type=\"mention\" data-id=\"p1\" data-label=\"Knife\">@Knife</span> <span data-type=\"mention\">@x</span></div>",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"mention","attrs":{"id":"p1","label":"Knife","mentionSuggestionChar":"@"}},)"
         R"({"type":"text","text":" "},{"type":"mention","attrs":{"id":null,"label":null,"mentionSuggestionChar":"@"}}]}]})"},
        {"links of allowed schemes only", "<p><a href=\"mailto:a@b.c\">m</a><a href=\"javascript:alert(1)\">j</a></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"link","attrs":{"href":"mailto:a@b.c","target":"_blank","rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":"m"},{"type":"text","text":"j"}]}]})"},
        {"loose text and unknown elements", "hello <section><div class=\"shot\">S</div></section>tail<br>end",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"hello"}]},{"type":"shot","content":[{"type":"text","text":"S"}]},)"
         R"({"type":"paragraph","content":[{"type":"text","text":"tail"},{"type":"hardBreak"},{"type":"text","text":"end"}]}]})"},
        {"lists, quotation, code and rule",
         "<ol start=\"4\"><li>x</li></ol><blockquote><p>q</p></blockquote><pre><code class=\"language-py\">a\nb</code></pre><hr><h3>T</h3>",
         R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":4,"type":null},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]},)"
         R"({"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q"}]}]},)"
         R"({"type":"codeBlock","attrs":{"language":"py"},"content":[{"type":"text","text":"a\nb"}]},{"type":"horizontalRule"},)"
         R"({"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"T"}]}]})"},
        {"a normal weight or style undoes the mark of its tag and of its parents",
         "<b style=\"font-weight:normal\"><p>a<b>b</b><span style=\"font-weight:700\">c</span></p></b>"
         "<p><strong>d<span style=\"font-weight: 400\">e</span></strong><i style=\"font-style:normal\">f</i></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"text","marks":[{"type":"bold"}],"text":"bc"}]},)"
         R"({"type":"paragraph","content":[{"type":"text","marks":[{"type":"bold"}],"text":"d"},{"type":"text","text":"ef"}]}]})"},
        {"a list item outside a list stands in a list of its own", "<li>a<dt>b<li>c",
         R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"ab"}]},)"
         R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]}]}]})"},
        {"nothing readable", "<script>x()</script>", R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"broken markup", "<div class=\"action\"><b>open <i>never closed", 
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"open "},{"type":"text","marks":[{"type":"bold"},{"type":"italic"}],"text":"never closed"}]}]})"},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so one failing case still lets the later cases run.
    for (const Case &c : cases)
        EXPECT_EQ(read(c.html), c.json) << c.name;
}

TEST(HtmlReading, WhiteSpaceAsHtmlShowsItAndNoControlCharacters)
{
    struct Case
    {
        const char *name;
        const char *html;
        const char *json;
    };
    // Whitespace follows what a browser would show. A space directly after another one, even
    // across elements, is dropped, and so are spaces at a block's ends, beside a hardBreak, or a
    // lone space inside a trailing mark. Tabs and CR/LF become one space, while non-breaking
    // spaces stay. Control characters are removed, but a tab inside code stays. pre-wrap keeps
    // runs and line breaks, pre-line keeps only the breaks, and a code block keeps a leading
    // newline.
    const Case cases[] = {
        {"a space after a space in another element", "<p>a <span> b</span></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a b"}]}]})"},
        {"spaces at the ends of the block and around a line break", "<div class=\"action\"> <b> x </b> y <br> z\t</div>",
         R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","marks":[{"type":"bold"}],"text":"x "},)"
         R"({"type":"text","text":"y"},{"type":"hardBreak"},{"type":"text","text":"z"}]}]})"},
        {"a space only inside a mark at the end", "<p>a<i> </i></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})"},
        {"tabs and line breaks in text are spaces", "<p>a\t\tb\r\nc</p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a b c"}]}]})"},
        {"non-breaking spaces stay", "<p>&nbsp;a&nbsp; b&nbsp;</p>",
         "{\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"\u00a0a\u00a0 b\u00a0\"}]}]}"},
        {"a space beside a mention stays", "<p><span data-type=\"mention\" data-label=\"Jo\">@Jo</span> <b> x</b></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"mention","attrs":{"id":null,"label":"Jo","mentionSuggestionChar":"@"}},)"
         R"({"type":"text","text":" "},{"type":"text","marks":[{"type":"bold"}],"text":"x"}]}]})"},
        {"control characters are dropped", "<p>a&#1;b\x02" "c&#x7f;d&#x81;e</p><pre><code>f&#27;\tg</code></pre>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"abcde"}]},)"
         R"({"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"f\tg"}]}]})"},
        {"a style that keeps white space", "<p>x <span style=\"white-space: pre-wrap\"> a  b\nc </span></p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x  a  b"},{"type":"hardBreak"},{"type":"text","text":"c "}]}]})"},
        {"pre-line keeps line breaks only", "<p style=\"white-space:pre-line\">a  b \n c</p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a b"},{"type":"hardBreak"},{"type":"text","text":"c"}]}]})"},
        {"a code block keeps its first line break", "<pre><code>\nx  y</code></pre>",
         R"({"type":"doc","content":[{"type":"codeBlock","attrs":{"language":null},"content":[{"type":"text","text":"\nx  y"}]}]})"},
        {"entities", "<p>&lt;b&gt; &amp;&quot;&#39;&eacute;</p>",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"<b> &\"'é"}]}]})"},
    };
    // Each failing case is named by its name field.
    for (const Case &c : cases)
        EXPECT_EQ(read(c.html), c.json) << c.name;
}

// Round trips in both directions: markup from outside, and JSON documents the editor itself could
// hold.
TEST(HtmlRoundTrip, WritingAndReadingAgainGivesTheSameDocument)
{
    // Markup as it comes from elsewhere: read, written, read again.
    const char *markup[] = {
        "<p>a <span> b</span></p>",
        "<p>a&#1;b</p>",
        "<div class=\"dialogue\"> <b>bold <i> both </i></b> <u>under</u> <br>  next line </div>",
        "<p><a href=\"HTTPS://example.com/\"> link </a> after</p>",
        "<p>\ttab\there&nbsp;&nbsp;two&nbsp;</p>",
        "<p>&lt;tag&gt; &amp; &quot;quoted&quot; caf&eacute;</p>",
        "<p>a<br><br> b <span data-type=\"mention\" data-id=\"c1\" data-label=\"Jo\">@Jo</span> c</p>",
        "<p><span style=\"white-space:pre\">  kept  \n  lines </span><s> x</s></p>",
        "<pre><code>\n  indented\n</code></pre><ul><li> item <b> one </b></li></ul>",
        "<h2> Title </h2><blockquote> <p> quoted </p> </blockquote>",
        "<li>a<dt>b<li>c",
        "<blockquote><li>x</li></blockquote><ul><blockquote>q</blockquote><li><h1>h</h1></li></ul>",
    };
    // The second reading is compared with the first reading, not with the input. The normalization
    // done by reading must therefore survive writing, including control characters, entities,
    // uppercase link schemes and stray list items.
    for (const char *html : markup) {
        const auto once = readScriptHtml(QString::fromUtf8(html));
        // writeScriptHtml of the first reading, read again, must serialize to the same JSON.
        EXPECT_EQ(writeJson(readScriptHtml(writeScriptHtml(once))), writeJson(once)) << html;
    }
    // The editor's own documents, whose text may hold spaces that HTML would collapse.
    const char *documents[] = {
        R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"  two  spaces and a trailing one "}]}]})",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a "},{"type":"text","marks":[{"type":"bold"}],"text":" b"},)"
        R"({"type":"hardBreak"},{"type":"text","text":" c\tcolumn "},{"type":"hardBreak"},{"type":"text","marks":[{"type":"italic"}],"text":" "}]}]})",
        R"({"type":"doc","content":[{"type":"character","content":[{"type":"mention","attrs":{"id":"c1","label":"Jo","mentionSuggestionChar":"@"}},)"
        R"({"type":"text","text":" "},{"type":"mention","attrs":{"id":"c2","label":"Al","mentionSuggestionChar":"@"}},{"type":"text","text":" "}]}]})",
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a "},{"type":"text","marks":[{"type":"code"}],"text":"x  y"},{"type":"text","text":" b"}]}]})",
    };
    // These documents hold leading, trailing and doubled spaces, tabs, and a text run that is only
    // a space. The writer has to encode them so that the reader's whitespace collapsing does not
    // change them.
    for (const char *json : documents) {
        const auto doc = rq::core::parseJson(json);
        EXPECT_EQ(writeJson(readScriptHtml(writeScriptHtml(doc))), writeJson(doc)) << json;
    }
}

// Checks that pathological nesting neither loses text nor turns implicitly closed siblings into
// nesting.
TEST(HtmlReading, DeepMarkupKeepsItsTextAndFlatMarkupItsShape)
{
    // Joins `times` copies of `piece`. For example, ("<p>line", 3) gives "<p>line<p>line<p>line".
    auto repeated = [](const char *piece, int times) {
        QString html;
        for (int i = 0; i < times; ++i)
            html += QString::fromLatin1(piece);
        return html;
    };
    // Nesting far beyond any real document: read in bounded time and memory, the text kept.
    for (const char *piece : {"<div>", "<div><span><b>", "<blockquote>", "<ul><li>", "<x-unknown>"}) {
        // 100000 levels of each piece, with the text "deep" innermost. Only the survival of that
        // text is checked, not the shape of the result.
        const auto doc = readScriptHtml(repeated(piece, 100000) + QStringLiteral("deep"));
        EXPECT_NE(writeJson(doc).find("\"deep\""), std::string::npos) << piece;
    }
    // Siblings that close each other do not count as nesting.
    const auto items = readScriptHtml(QStringLiteral("<ul>") + repeated("<li>item", 3000));
    // Each <li> closes the one before it, so a single bulletList holds all 3000 items, and
    // likewise each <p> gives its own block.
    ASSERT_EQ(items["content"].size(), 1u);
    EXPECT_EQ(items["content"].at(0)["content"].size(), 3000u);
    EXPECT_EQ(readScriptHtml(repeated("<p>line", 3000))["content"].size(), 3000u);
}

// Tags deeper than the given depth are dropped while their content stays. With depth 2, <c> goes
// from the first case but its "x" stays.
TEST(HtmlNesting, LeavesOutOnlyTheTagsBeyondTheDepth)
{
    const struct
    {
        const char *html;
        int depth;
        const char *limited;
    } cases[] = {
        {"<a><b><c>x</c>y</b>z</a>", 2, "<a><b>xy</b>z</a>"},
        {"<a><b><c>x</c>y</b>z</a>", 3, "<a><b><c>x</c>y</b>z</a>"},
        {"<a><br><img src=\"<b>\"><c/><d>x</d></a>", 1, "<a><br><img src=\"<b>\"><c/>x</a>"},
        {"<!--<a><a>--><script><a><a></script><i>x</i>", 1, "<!--<a><a>--><script><a><a></script><i>x</i>"},
        {"<p>a<p>b<li>c<li>d</p>", 1, "<p>a<p>bcd</p>"},
        {"1 < 2 <a>x</b></a>", 1, "1 < 2 <a>x</b></a>"},
    };
    // Further rules from these cases: void elements such as <br> and <img>, and self-closed tags,
    // add no depth. Comments and script content are copied unchanged. A <p> closes a previous <p>,
    // yet a <li> inside a <p> still counts as deeper. A stray "<" and an unmatched end tag are
    // copied as text.
    for (const auto &c : cases)
        EXPECT_EQ(limitHtmlNesting(QByteArray(c.html), c.depth), QByteArray(c.limited)) << c.html;
    // When nothing is cut, the returned QByteArray shares its data with the input through Qt's
    // implicit sharing, which isSharedWith checks.
    const QByteArray kept("<div><p>text</p></div>");
    EXPECT_TRUE(limitHtmlNesting(kept, 5).isSharedWith(kept)) << "markup within the depth is not copied";
}

TEST(HtmlWriting, ClipboardForm)
{
    const auto doc = readScriptHtml(QStringLiteral(
        "<div class=\"character\">A &amp; B</div><ol start=\"2\"><li><p>x</p></li></ol>"
        "<p><span data-type=\"mention\" data-label=\"Jo\">@Jo</span></p>"));
    // The written form escapes & as &amp; and keeps the list's start. A mention gains
    // class="mention" and data-mention-suggestion-char, and leaves out data-id because its id is
    // null.
    EXPECT_EQ(writeScriptHtml(doc),
              "<div class=\"character\">A &amp; B</div><ol start=\"2\"><li><p>x</p></li></ol>"
              "<p><span class=\"mention\" data-type=\"mention\" data-label=\"Jo\" data-mention-suggestion-char=\"@\">@Jo</span></p>");
}

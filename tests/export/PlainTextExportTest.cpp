/*
 * Checks plain-text export. scriptToPlainText renders a script document's blocks as text with a
 * fixed indent for each block kind, plainTextFile appends the footer, plainTextFileName proposes a
 * name, and exportTxt asks the host for a path and writes the file. The last two tests run
 * exportTxt as a coroutine against a FakeHost. The host's queued dialog answers and failing paths
 * are used in order, and the tests then read the host's recorded requests and a captured log.
 */
#include "tests/export/ExportTestSupport.h"
#include "tests/support/FakeHost.h"
#include "ui/export/PlainTextExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::exporting;
using rq::testing::scriptOf;

namespace {

core::Value kitchenScene()
{
    return scriptOf({{"sceneHeading", QStringLiteral("INT. KITCHEN - NIGHT")},
                     {"action", QStringLiteral("Rain hits the window.")},
                     {"character", QStringLiteral("MAYA")},
                     {"parenthetical", QStringLiteral("(quietly)")},
                     {"dialogue", QStringLiteral("Who is there?")},
                     {"transition", QStringLiteral("CUT TO:")}});
}

core::Value node(std::initializer_list<core::Member> members)
{
    return core::Value::object(members);
}

core::Value textNode(const char *text)
{
    return node({{"type", "text"}, {"text", text}});
}

} // namespace

TEST(PlainTextExport, WorkedExampleByteForByte)
{
    // Each block is followed by a blank line. Character, parenthetical and dialogue are indented
    // 10, 8 and 7 spaces, a transition 40, and the scene heading has a line break above it.
    const QByteArray expected = QByteArray("\n"
                                           "INT. KITCHEN - NIGHT\n"
                                           "\n"
                                           "\n"
                                           "Rain hits the window.\n"
                                           "\n")
        + QByteArray(10, ' ') + "MAYA\n\n" + QByteArray(8, ' ') + "(quietly)\n\n" + QByteArray(7, ' ')
        + "Who is there?\n\n" + QByteArray(40, ' ') + "CUT TO:\n\n\n" + QByteArray(40, '-') + "\nCreated with ReelQuill\n";
    // plainTextFile returns a QString; converting it to UTF-8 gives the bytes a written file would
    // hold.
    const QByteArray file = plainTextFile(kitchenScene()).toUtf8();
    EXPECT_EQ(file, expected);
    // There are 17 line breaks, and none of them is a \r\n pair.
    EXPECT_EQ(file.count('\n'), 17);
    EXPECT_FALSE(file.contains('\r'));
}

TEST(PlainTextExport, ScriptsWithoutBlocksGiveOnlyTheFooter)
{
    // The footer is two breaks, 40 dashes, a break, the credit line and a final break.
    const QString footerOnly = QStringLiteral("\n\n") + QString(40, QLatin1Char('-')) + QStringLiteral("\nCreated with ReelQuill\n");
    // Null, missing, an HTML string, and docs with no content or empty content all give an empty
    // body.
    for (const core::Value &script : {core::Value::null(), core::Value::missing(), core::Value("<div class=\"action\">Hi</div>"),
                                      node({{"type", "doc"}}), node({{"type", "doc"}, {"content", core::Value::emptyArray()}})}) {
        EXPECT_EQ(plainTextFile(script), footerOnly);
    }
}

// Blocks are joined by one blank line, so A, an empty action and B give A, \n\n, nothing, \n\n, B.
TEST(PlainTextExport, SpacingOfEmptyAndSceneBlocks)
{
    // An empty action still takes its place between its neighbours.
    EXPECT_EQ(scriptToPlainText(scriptOf({{"action", QStringLiteral("A")}, {"action", QString()}, {"action", QStringLiteral("B")}})),
              QStringLiteral("A\n\n\n\nB"));
    // An empty scene heading keeps its two line breaks.
    EXPECT_EQ(scriptToPlainText(scriptOf({{"sceneHeading", QString()}})), QStringLiteral("\n\n"));
    // Text is written as stored: no upper-casing, trimming or wrapping; other kinds sit at the margin.
    const QString longLine(200, QLatin1Char('x'));
    // The character keeps its own spaces after the 10-space indent, the 200-character shot is not
    // wrapped, and shot and paragraph get no indent.
    EXPECT_EQ(scriptToPlainText(scriptOf({{"character", QStringLiteral(" maya ")}, {"shot", longLine}, {"paragraph", QStringLiteral("p")}})),
              QString(10, QLatin1Char(' ')) + QStringLiteral(" maya \n\n") + longLine + QStringLiteral("\n\np"));
}

TEST(PlainTextExport, InlineNodesAndNestedBlocks)
{
    // A mention renders its label; when the label is null, the id 42 is written instead.
    const core::Value mention = node({{"type", "mention"},
                                      {"attrs", node({{"id", "17"}, {"label", "JOHN"}, {"mentionSuggestionChar", "@"}})}});
    const core::Value unlabelled = node({{"type", "mention"}, {"attrs", node({{"id", "42"}, {"label", nullptr}, {"mentionSuggestionChar", "@"}})}});
    // Marks such as bold are dropped, leaving only the text.
    const core::Value bold = node({{"type", "text"}, {"marks", core::Value::array({node({{"type", "bold"}})})}, {"text", "pours"}});
    const core::Value action = node({{"type", "action"},
                                     {"content", core::Value::array({mention, textNode(" "), bold, node({{"type", "hardBreak"}}),
                                                                     textNode("coffee "), unlabelled})}});
    // The ordered list numbers from its start attribute, giving 3 and then 4. The nested bullet
    // item is indented two spaces and marked with a dash.
    const core::Value list = node(
        {{"type", "orderedList"},
         {"attrs", node({{"start", 3}, {"type", nullptr}})},
         {"content", core::Value::array({node({{"type", "listItem"},
                                               {"content", core::Value::array({node({{"type", "paragraph"}, {"content", core::Value::array({textNode("one")})}}),
                                                                               node({{"type", "bulletList"},
                                                                                     {"content", core::Value::array({node({{"type", "listItem"},
                                                                                                                           {"content", core::Value::array({node({{"type", "paragraph"}, {"content", core::Value::array({textNode("deep")})}})})}})})}})})}}),
                                         node({{"type", "listItem"},
                                               {"content", core::Value::array({node({{"type", "paragraph"}, {"content", core::Value::array({textNode("two")})}})})}})})}});
    // A block inside a blockquote keeps its own indent, here the dialogue's 7 spaces.
    const core::Value quote = node({{"type", "blockquote"},
                                    {"content", core::Value::array({node({{"type", "dialogue"}, {"content", core::Value::array({textNode("said")})}})})}});
    const core::Value doc = node({{"type", "doc"}, {"content", core::Value::array({action, list, quote})}});

    // hardBreak becomes a single \n inside the action, while blocks and list items are separated
    // by blank lines.
    EXPECT_EQ(scriptToPlainText(doc), QStringLiteral("JOHN pours\ncoffee 42\n\n3. one\n\n  - deep\n\n4. two\n\n") + QString(7, QLatin1Char(' '))
                                          + QStringLiteral("said"));
}

TEST(PlainTextExport, ProposedFileName)
{
    // An empty title falls back to Untitled. Otherwise .txt is appended to the title as it is, and
    // slashes, colons and question marks are left in.
    EXPECT_EQ(plainTextFileName(QString()), QStringLiteral("Untitled.txt"));
    EXPECT_EQ(plainTextFileName(QStringLiteral("Untitled Project")), QStringLiteral("Untitled Project.txt"));
    EXPECT_EQ(plainTextFileName(QStringLiteral("a/b:c?")), QStringLiteral("a/b:c?.txt"));
}

TEST(PlainTextExport, WritesTheChosenFileAsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out")); // no extension is added
    rq::testing::FakeHost host;
    // The fake save dialog answers its next request with this path.
    host.saveDialogAnswers.enqueue(path);
    rq::testing::LogCapture log;
    bool done = false;
    // The coroutine lambda captures nothing and takes its inputs by value. They therefore live in
    // the coroutine frame after the temporary lambda is destroyed at the end of this statement.
    [](QString title, core::Value script, bool *finished) -> QCoro::Task<> {
        co_await exportTxt(title, script);
        *finished = true;
    }(QStringLiteral("Café"), scriptOf({{"action", QStringLiteral("Ünïcode ✓")}}), &done);
    // waitUntil reports whether the condition became true, so a hung export fails the test here.
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return done; }));

    // There are two requests: the save dialog first, then the write.
    ASSERT_EQ(host.requests.size(), 2);
    const core::Value dialog = host.requests[0].arguments;
    // The proposed path is the title with .txt appended.
    EXPECT_EQ(dialog["defaultPath"].toQString(), QStringLiteral("Café.txt"));
    EXPECT_EQ(dialog["filters"].at(0)["name"].toQString(), QStringLiteral("Text File"));
    EXPECT_EQ(dialog["filters"].at(0)["extensions"].at(0).toQString(), QStringLiteral("txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // No UTF-8 byte order mark is written before the text.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes, plainTextFile(scriptOf({{"action", QStringLiteral("Ünïcode ✓")}})).toUtf8());
    // A successful export logs nothing.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PlainTextExport, CancelWritesNothingAndFailureIsOnlyLogged)
{
    rq::testing::FakeHost host;
    // The first run gets a cancelled dialog. The second gets a path whose write fails with the
    // message disk full.
    host.saveDialogAnswers.enqueue(std::nullopt);
    QTemporaryDir dir;
    const QString failing = dir.filePath(QStringLiteral("locked.txt"));
    host.saveDialogAnswers.enqueue(failing);
    host.failingWrites.insert(failing, QStringLiteral("disk full"));
    rq::testing::LogCapture log;

    int finished = 0;
    // run is called twice, and each call uses the next queued dialog answer.
    auto run = [](int *count) -> QCoro::Task<> {
        co_await exportTxt(QString(), core::Value::null());
        ++*count;
    };
    run(&finished);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(host.requests.size(), 1); // the dialog only
    EXPECT_TRUE(log.lines().isEmpty());

    run(&finished);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return finished == 2; }));
    // The failure is logged once, and the host's error text is part of the message.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to export TXT")));
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("disk full")));
    // A failed write is only logged; the user sees no alert.
    EXPECT_TRUE(host.alerts.isEmpty());
}

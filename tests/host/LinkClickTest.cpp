/*
 * Checks that a link clicked in the script editor reaches the host. For each href the test builds
 * a one-action document whose second text node carries a link mark, shows the editor, clicks
 * inside the linked words and waits for the fixture's openedLinks to fill.
 */
#include "tests/host/BridgeFixture.h"

#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"

#include <QTest>
#include <QTextCursor>

using namespace rq;
using rq::testing::FakeHost;

namespace {

class LinkClick : public rq::testing::BridgeFixture
{
};

} // namespace

// A link clicked in the script goes through the bridge's link check and reaches the system's
// handler; the scheme's letter case does not matter.
TEST_F(LinkClick, LinksOfAnyLetterCaseOpenWhenClicked)
{
    for (const char *href : {"HTTPS://example.com/", "https://example.com/b", "MAILTO:ann@example.com"}) {
        SCOPED_TRACE(href);
        // Cleared each round so that the wait below sees only this href's click.
        openedLinks.clear();
        const QString json = QStringLiteral(
            R"({"type":"doc","content":[{"type":"action","content":[{"type":"text","text":"see "},)"
            R"({"type":"text","marks":[{"type":"link","attrs":{"href":"%1","target":"_blank",)"
            R"("rel":"noopener noreferrer nofollow","class":null,"title":null}}],"text":"the site"}]}]})").arg(QLatin1String(href));
        editor::ScriptEditor script(core::parseJson(json.toStdString()));
        script.resize(900, 700);
        script.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&script));
        QTextCursor onLink(script.document());
        onLink.setPosition(7);
        QTest::mouseClick(script.viewport(), Qt::LeftButton, Qt::NoModifier, script.cursorRect(onLink).center());
        ASSERT_TRUE(FakeHost::waitUntil([&] { return !openedLinks.isEmpty(); }));
        EXPECT_EQ(openedLinks, QStringList{QUrl(QString::fromLatin1(href)).toString()});
    }
}

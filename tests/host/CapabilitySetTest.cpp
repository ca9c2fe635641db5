/*
 * Checks the program's capability set directly, without the bridge. It covers which operations
 * pass for a given window label, webview label and origin, how the scopes of matching grants
 * combine, which paths pass by scope or by picked-path grant, which links pass and in what form,
 * and how glob stars treat separators. Every row runs under SCOPED_TRACE so a failure names its
 * row. Refusals are compared in full, matching the texts the bridge tests see in answers.
 */
#include "host/context/CapabilitySet.h"

#include <gtest/gtest.h>

using namespace rq::context;

namespace {

struct RequestCase
{
    const char *operation;
    const char *window;
    const char *webview;
    RequestOrigin origin;
    bool granted;
};

// The operation goes into the message verbatim, including the trailing space of the last request
// row.
QString aclRefusal(const char *operation)
{
    return QStringLiteral("Command ") + QLatin1String(operation) + QStringLiteral(" not allowed by ACL");
}

} // namespace

TEST(CapabilitySet, ChecksRequestsByOperationWindowAndOrigin)
{
    const CapabilitySet set = programCapabilitySet();
    const RequestOrigin local = RequestOrigin::Local;
    // The "Main" row shows that labels are compared with case. The trailing-space row shows that
    // operation names must match exactly.
    const RequestCase cases[] = {
        {"plugin:fs|readFileBytes", "main", "main", local, true},
        {"plugin:fs|writeFileText", "main", "main", local, true},
        {"plugin:dialog|askConfirm", "main", "main", local, true},
        {"plugin:opener|openExternalUrl", "main", "main", local, true},
        {"plugin:window|internalToggleMaximize", "main", "main", local, true},
        {"plugin:window|closeWindow", "main", "main", local, true},
        // another window, another origin
        {"plugin:fs|readFileBytes", "second", "second", local, false},
        {"plugin:fs|readFileBytes", "main", "main", RequestOrigin::Remote, false},
        {"plugin:fs|readFileBytes", "Main", "Main", local, false},
        // operations outside the set
        {"plugin:fs|rename", "main", "main", local, false},
        {"plugin:fs|remove", "main", "main", local, false},
        {"plugin:fs|readFileHandle", "main", "main", local, false},
        {"plugin:window|startDragging", "main", "main", local, false},
        {"plugin:window|setPosition", "main", "main", local, false},
        {"plugin:window|setTitle", "main", "main", local, false},
        {"plugin:opener|openPath", "main", "main", local, false},
        {"plugin:shell|execute", "main", "main", local, false},
        {"plugin:fs|readFileBytes ", "main", "main", local, false},
    };
    for (const RequestCase &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " from " + c.window);
        const auto checked = set.checkRequest(QString::fromLatin1(c.operation), QString::fromLatin1(c.window),
                                              QString::fromLatin1(c.webview), c.origin);
        EXPECT_EQ(checked.passed(), c.granted);
        if (!c.granted) {
            // The refusal text is checked only for refused rows. Passing rows carry a value
            // instead.
            EXPECT_EQ(checked.refusal, aclRefusal(c.operation));
        }
    }
}

TEST(CapabilitySet, CombinesTheScopesOfAllMatchingGrants)
{
    const CapabilitySet set = programCapabilitySet();
    const auto read = set.checkRequest(QStringLiteral("plugin:fs|readFileBytes"), QStringLiteral("main"),
                                       QStringLiteral("main"), RequestOrigin::Local);
    ASSERT_TRUE(read.passed());
    ASSERT_EQ(read.value->operationScope.allow.size(), 1u); // the grant without a scope adds nothing
    // The scope that does exist allows every path through the "**" pattern.
    EXPECT_EQ(read.value->operationScope.allow[0]["path"].toQString(), QStringLiteral("**"));

    const auto list = set.checkRequest(QStringLiteral("plugin:fs|listDirectory"), QStringLiteral("main"),
                                       QStringLiteral("main"), RequestOrigin::Local);
    ASSERT_TRUE(list.passed());
    // listDirectory has no scope entries, so its paths can pass only through picked grants.
    EXPECT_TRUE(list.value->operationScope.allow.empty());
}

TEST(CapabilitySet, PathsPassByScopeOrByPickedGrants)
{
    const CapabilitySet set = programCapabilitySet();
    // The value is dereferenced without a check, so every operation in the path table must pass
    // checkRequest for the main window.
    const auto grantsOf = [&](const char *operation) {
        return *set.checkRequest(QString::fromLatin1(operation), QStringLiteral("main"), QStringLiteral("main"),
                                 RequestOrigin::Local)
                    .value;
    };
    PickedPathGrants picked;
    picked.allowFile(QStringLiteral("/home/ann/film.txt"));
    picked.allowFolder(QStringLiteral("/home/ann/shots"));

    struct PathCase
    {
        const char *operation;
        const char *path;
        bool passes; // a path that passes goes to the operation exactly as given
    };
    // A path is tested after ".." is resolved, which at the root stays at the root:
    // "/../home/ann/shots" resolves to the picked folder and passes, while "/../../home/ann"
    // resolves to its parent and fails. A picked folder covers only its direct children, so one
    // level deeper fails. Resolving ".." out of a picked path ("shots/../secret.txt",
    // "film.txt/../other") leaves the grant. A picked file does not cover longer names that merely
    // begin with it.
    const PathCase cases[] = {
        {"plugin:fs|readFileBytes", "/any/where/at all.reelquill", true},
        {"plugin:fs|readFileText", "/etc/hostname", true},
        {"plugin:fs|writeFileBytes", "/tmp/x/../y.reelquill", true},
        {"plugin:fs|pathExists", "/", true},
        {"plugin:fs|writeFileText", "relative.txt", false},
        {"plugin:fs|readFileBytes", "../film.reelquill", false},
        {"plugin:fs|readFileBytes", "", false},
        // ".." at the root stays at the root: the path is tested in the form the file system uses
        {"plugin:fs|readFileBytes", "/../../etc/passwd", true},
        {"plugin:fs|pathExists", "/..", true},
        {"plugin:fs|readFileText", "/../..notes/a.txt", true},
        {"plugin:fs|listDirectory", "/../home/ann/shots", true},
        {"plugin:fs|listDirectory", "/../../home/ann", false},
        // picked paths only
        {"plugin:fs|listDirectory", "/home/ann", false},
        {"plugin:fs|listDirectory", "/home/ann/shots", true},
        {"plugin:fs|readTextFileLines", "/home/ann/film.txt", true},
        {"plugin:fs|readTextFileLines", "/home/ann/shots/a.png", true},
        {"plugin:fs|readTextFileLines", "/home/ann/shots/day1/a.png", false},
        {"plugin:fs|readTextFileLines", "/home/ann/shots/../secret.txt", false},
        {"plugin:fs|createDirectory", "/home/ann/film.txt/../other", false},
        {"plugin:fs|readTextFileLines", "/home/ann/film.txt.bak", false},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.path);
        const auto checked = set.checkPath(QString::fromUtf8(c.path), grantsOf(c.operation), picked);
        if (c.passes) {
            ASSERT_TRUE(checked.passed()) << checked.refusal.toStdString();
            // The value handed on is the path exactly as given, ".." segments included. The
            // resolved form is used only for the test.
            EXPECT_EQ(*checked.value, QString::fromUtf8(c.path));
        } else {
            EXPECT_FALSE(checked.passed());
            EXPECT_EQ(checked.refusal, QStringLiteral("forbidden path: ") + QString::fromUtf8(c.path));
        }
    }
}

TEST(CapabilitySet, LinksPassOnlyForMailTelephoneAndWebInAnyLetterCase)
{
    // The scheme matches regardless of letter case and is passed on in lower case, with the rest
    // of the link unchanged. Only mailto, tel, http and https pass. The web schemes need "//"
    // after the colon, and a leading space or an empty link is refused.
    const CapabilitySet set = programCapabilitySet();
    // The link as it passes (the scheme in lower case), or nullptr for a refusal.
    const std::pair<const char *, const char *> cases[] = {
        {"mailto:ann@example.com", "mailto:ann@example.com"},
        {"tel:+1-555-0100", "tel:+1-555-0100"},
        {"http://example.com", "http://example.com"},
        {"https://example.com/a/b?c=d#e", "https://example.com/a/b?c=d#e"},
        {"HTTPS://example.com/", "https://example.com/"},
        {"Http://Example.com/Path", "http://Example.com/Path"},
        {"MailTo:Ann@Example.com", "mailto:Ann@Example.com"},
        {"TEL:+1-555-0100", "tel:+1-555-0100"},
        {"file:///etc/passwd", nullptr},
        {"FILE:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"JavaScript:alert(1)", nullptr},
        {"ftp://example.com", nullptr},
        {"https:example.com", nullptr},
        {"HTTPS:example.com", nullptr},
        {" https://example.com", nullptr},
        {"", nullptr},
    };
    for (const auto &[link, passedAs] : cases) {
        SCOPED_TRACE(link);
        const auto checked = set.checkLink(QString::fromLatin1(link));
        // Stops the row if passing is wrong, because the value or refusal below would then be
        // meaningless.
        ASSERT_EQ(checked.passed(), passedAs != nullptr);
        if (passedAs)
            EXPECT_EQ(*checked.value, QLatin1String(passedAs));
        else
            EXPECT_EQ(checked.refusal, QStringLiteral("Not allowed to open url ") + QLatin1String(link));
    }
}

TEST(CapabilitySet, GlobStarStopsAtSeparatorsUnlessDoubled)
{
    // With the third argument true, '/' is a separator: '*' and '?' never match it, while "**"
    // crosses it. With false, as for links, '*' spans slashes.
    EXPECT_TRUE(globMatches(u"/home/*/a.txt", u"/home/ann/a.txt", true));
    EXPECT_FALSE(globMatches(u"/home/*/a.txt", u"/home/ann/x/a.txt", true));
    EXPECT_TRUE(globMatches(u"/home/**/a.txt", u"/home/ann/x/a.txt", true));
    EXPECT_TRUE(globMatches(u"https://*", u"https://a/b/c", false));
    EXPECT_FALSE(globMatches(u"a?c", u"a/c", true));
}

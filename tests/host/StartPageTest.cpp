// The title and the style-sheet link that the main window reads from the start page: the same
// answers as the patterns `<title>(.*?)</title>` (any case, across lines, trimmed) and
// `<link\b[^>]*\brel="stylesheet"[^>]*\bhref="([^"]+)"` (any case) give, on pages that try their edges.
#include "host/StartPage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns the first capture trimmed, or an empty string when the pattern finds nothing, so a miss
// and an empty capture compare alike.
QString byPattern(const QString &html, const QString &pattern, QRegularExpression::PatternOptions options)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern, options).match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The lazy ".*?" stops at the first "</title>", so a second title is never reached and an inner
// "<title>" stays in the capture. DotMatchesEverythingOption lets a title span lines.
QString titleByPattern(const QString &html)
{
    return byPattern(html, QStringLiteral("<title>(.*?)</title>"),
                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// \b keeps "prel=" and "xhref=" from matching, while "data-rel=" and "data-href=" still match.
// [^>]* keeps rel and href inside one tag with rel first, and because it is greedy it picks the
// tag's last href. [^"]+ rejects an empty href, so the search moves on to the next link.
QString styleSheetByPattern(const QString &html)
{
    return byPattern(html, QStringLiteral("<link\\b[^>]*\\brel=\"stylesheet\"[^>]*\\bhref=\"([^\"]+)\""),
                     QRegularExpression::CaseInsensitiveOption);
}

// A page with the title and style sheet expected of it; an empty string means nothing is found.
struct Page
{
    const char *html;
    const char *title;
    const char *styleSheet;
};

// The pages probe letter case, unclosed tags, attribute order, glued or dashed attribute names and
// a '>' inside a quoted href.
const Page pages[] = {
    {"<!doctype html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"UTF-8\" />\n"
     "    <link rel=\"icon\" type=\"image/svg+xml\" href=\"/logo.svg\" />\n    <title>ReelQuill</title>\n"
     "    <link rel=\"stylesheet\" href=\"style.qss\">\n  </head>\n</html>\n",
     "ReelQuill", "style.qss"},
    {"", "", ""},
    {"<TITLE>  Two\n lines </Title>", "Two\n lines", ""},
    {"<title>first</title><title>second</title>", "first", ""},
    {"<title>open<title>inner</title>", "open<title>inner", ""},
    {"<title>never closed", "", ""},
    {"<title></title>", "", ""},
    {"<LINK REL=\"STYLESHEET\" HREF=\"Up.QSS\">", "", "Up.QSS"},
    {"<link href=\"before.qss\" rel=\"stylesheet\">", "", ""},
    {"<linked rel=\"stylesheet\" href=\"other-tag.qss\"><link2 rel=\"stylesheet\" href=\"x\">", "", ""},
    {"<link href=\"first.qss\" rel=\"stylesheet\" href=\"a.qss\" href=\"b.qss\">", "", "b.qss"},
    {"<link rel=\"stylesheet\" href=\"a.qss\" rel=\"stylesheet\" data-href=\"b.qss\">", "", "b.qss"},
    {"<link rel=\"stylesheet\" xhref=\"glued.qss\">", "", ""},
    {"<link prel=\"stylesheet\" href=\"glued.qss\">", "", ""},
    {"<link data-rel=\"stylesheet\" href=\"dashed.qss\">", "", "dashed.qss"},
    {"<link rel=\"stylesheet\" href=\"\"><link rel=\"stylesheet\" href=\"next.qss\">", "", "next.qss"},
    {"<link rel=\"stylesheet\" href=\"a>b.qss\">", "", "a>b.qss"},
    {"<link rel=\"stylesheet\">href=\"outside.qss\"", "", ""},
    {"<link rel=\"stylesheet\" href=\"unterminated", "", ""},
    {"<link rel=\"stylesheet\" href=\"no-tag-end.qss\"", "", "no-tag-end.qss"},
    {"<link\trel=\"stylesheet\"\nhref=\"spaced.qss\"/>", "", "spaced.qss"},
    {"<link rel=\"icon\" href=\"i.svg\"><link rel=\"stylesheet\" href=\"s.qss\"><link rel=\"stylesheet\" href=\"t.qss\">",
     "", "s.qss"},
};

// Each function is checked twice per page, against the written expectation and against the
// pattern, so the two cannot drift apart.
TEST(StartPage, TitleAndStyleSheetAreThoseThePatternsFind)
{
    for (const Page &page : pages) {
        const QString html = QString::fromUtf8(page.html);
        SCOPED_TRACE(page.html);
        EXPECT_EQ(rq::host::startPageTitle(html), QString::fromUtf8(page.title));
        EXPECT_EQ(rq::host::startPageTitle(html), titleByPattern(html));
        EXPECT_EQ(rq::host::startPageStyleSheet(html), QString::fromUtf8(page.styleSheet));
        EXPECT_EQ(rq::host::startPageStyleSheet(html), styleSheetByPattern(html));
    }
}

} // namespace

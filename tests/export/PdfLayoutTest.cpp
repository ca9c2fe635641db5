/*
 * Checks layoutPdf, which turns a project value, a script and PdfExportOptions into pages of
 * positioned text runs and image placements, plus a shared image list. Positions are in inches,
 * with y growing down the page. The expected values are built from the layout rules: Courier
 * glyphs are 0.6 of the font size wide, 72 points make an inch, script lines step 0.16 in, and a
 * grey footer ends each page. Helpers pull out the runs or images of a 1-based page, strip the
 * footer, and build minimal project, record and option values for each case.
 */
#include "tests/export/ExportTestSupport.h"
#include "ui/core/Base64.h"
#include "ui/export/PdfLayout.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::exporting;
using rq::testing::scriptOf;

namespace {

// Positions are doubles built from sums of steps, so they are compared within this margin rather
// than exactly.
constexpr double tolerance = 1e-6;

std::vector<PdfTextRun> texts(const PdfDocumentLayout &layout, int page)
{
    std::vector<PdfTextRun> out;
    // Pages are counted from 1 here; at throws std::out_of_range for a page the layout does not
    // have.
    for (const PdfPageItem &item : layout.pages.at(std::size_t(page - 1)).items) {
        if (const auto *run = std::get_if<PdfTextRun>(&item))
            out.push_back(*run);
    }
    return out;
}

std::vector<PdfImagePlacement> images(const PdfDocumentLayout &layout, int page)
{
    std::vector<PdfImagePlacement> out;
    for (const PdfPageItem &item : layout.pages.at(std::size_t(page - 1)).items) {
        if (const auto *placement = std::get_if<PdfImagePlacement>(&item))
            out.push_back(*placement);
    }
    return out;
}

// The runs of a page without its footer.
std::vector<PdfTextRun> body(const PdfDocumentLayout &layout, int page)
{
    std::vector<PdfTextRun> runs = texts(layout, page);
    // The footer is the last run of a page, so only a trailing run with exactly that text is
    // dropped.
    if (!runs.empty() && runs.back().text == "Created with ReelQuill")
        runs.pop_back();
    return runs;
}

core::Value project(core::Value metadata, core::Value characters = core::Value::emptyArray())
{
    // locations and props default to empty, so only the records a test passes in can produce
    // section pages.
    return core::Value::object({{"metadata", metadata}, {"characters", characters}, {"locations", core::Value::emptyArray()},
                                {"props", core::Value::emptyArray()}});
}

PdfExportOptions only(bool title, bool script, bool characters = false)
{
    PdfExportOptions options;
    options.includeTitlePage = title;
    options.includeScript = script;
    options.includeCharacters = characters;
    return options;
}

core::Value character(const char *name, const std::string &photo = {}, const char *description = "")
{
    // An empty photo string becomes null, so a record without a photo has no data URL to decode.
    return core::Value::object({{"id", "1"}, {"name", name}, {"role", "Lead"}, {"photoDataUrl", photo.empty() ? core::Value(nullptr) : core::Value(photo)},
                                {"description", description}});
}

std::string dataUrl(const char *mime, const QByteArray &bytes)
{
    return core::makeDataUrl(mime, bytes);
}

} // namespace

TEST(PdfLayout, TitlePage)
{
    const core::Value metadata = core::Value::object({{"title", "straße"}, {"author", ""}, {"contact", "a@b.c\n555\r\nStreet"}});
    const PdfDocumentLayout layout = layoutPdf(project(metadata), core::Value::null(), only(true, false));
    // Even without the script there is a second page, and its body is empty.
    ASSERT_EQ(layout.pages.size(), 2u);
    const std::vector<PdfTextRun> runs = body(layout, 1);
    ASSERT_EQ(runs.size(), 6u);
    // The title is upper-cased in full and centred on half the page width.
    EXPECT_EQ(runs[0].text, "STRASSE");
    EXPECT_EQ(runs[0].font, PdfFont::CourierBold);
    EXPECT_EQ(runs[0].size, 24);
    EXPECT_NEAR(runs[0].y, 4.845, tolerance);
    // Centred text starts half its width left of the middle. STRASSE is 7 glyphs at 24 pt,
    // 7*0.6*24/72 = 1.4 in wide, so x = 4.1339 - 0.7.
    EXPECT_NEAR(runs[0].x, 4.1339 - 7 * 0.6 * 24 / 72 / 2, tolerance);
    EXPECT_EQ(runs[1].text, "Written by");
    EXPECT_NEAR(runs[1].y, 5.845, tolerance);
    // An empty author falls back to this 14-glyph text, centred the same way at 12 pt.
    EXPECT_EQ(runs[2].text, "Unknown Author");
    EXPECT_NEAR(runs[2].y, 5.845 + 13.8 / 72, tolerance);
    EXPECT_NEAR(runs[2].x, 4.1339 - 14 * 0.6 * 12 / 72 / 2, tolerance);
    // The contact lines start at x 1 from 10.19 in, 13.8 pt apart.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[std::size_t(3 + i)].font, PdfFont::Courier);
        EXPECT_NEAR(runs[std::size_t(3 + i)].x, 1, tolerance);
        EXPECT_NEAR(runs[std::size_t(3 + i)].y, 10.19 + i * 13.8 / 72, tolerance);
    }
    // Breaks of both \n and \r\n split the contact into three runs, and the last run is exactly
    // Street.
    EXPECT_EQ(runs[5].text, "Street");
    EXPECT_TRUE(body(layout, 2).empty());
}

TEST(PdfLayout, TitleFallbacksAndMissingContact)
{
    const PdfDocumentLayout layout =
        layoutPdf(project(core::Value::object({{"title", ""}, {"author", "Ann"}})), core::Value::null(), only(true, false));
    const std::vector<PdfTextRun> runs = body(layout, 1);
    // An empty title gives UNTITLED. A missing contact adds no runs, which leaves the title,
    // Written by and the author.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "UNTITLED");
    EXPECT_EQ(runs[2].text, "Ann");
}

TEST(PdfLayout, EveryPageCarriesTheGreyFooter)
{
    struct Case { PdfExportOptions options; std::size_t pages; };
    const core::Value withCharacter = project(core::Value::object({}), core::Value::array({character("MAYA")}));
    // One base page is always present, whether or not the script is included; the title page and
    // the characters section add one page each.
    for (const Case &c : {Case{only(false, false), 1}, Case{only(true, false), 2}, Case{only(false, false, true), 2},
                          Case{only(true, true, true), 3}}) {
        const PdfDocumentLayout layout = layoutPdf(withCharacter, core::Value("<p>old html</p>"), c.options);
        ASSERT_EQ(layout.pages.size(), c.pages);
        for (int page = 1; page <= int(c.pages); ++page) {
            // The footer is always the last run, so it is placed after the page's body.
            const PdfTextRun footer = texts(layout, page).back();
            EXPECT_EQ(footer.text, "Created with ReelQuill");
            EXPECT_EQ(footer.font, PdfFont::CourierOblique);
            EXPECT_EQ(footer.size, 10);
            EXPECT_EQ(footer.color, (PdfColor{150, 150, 150}));
            EXPECT_NEAR(footer.y, 11.19, tolerance);
            // The footer is 22 glyphs at 10 pt, 22*0.6*10/72 ≈ 1.833 in wide, centred on 4.1339.
            EXPECT_NEAR(footer.x, 4.1339 - 22 * 0.6 * 10 / 72 / 2, tolerance);
        }
    }
}

TEST(PdfLayout, ScriptColumnsAndSpacing)
{
    const core::Value script = scriptOf({{"sceneHeading", QStringLiteral("INT. KITCHEN - DAY")},
                                         {"action", QStringLiteral("Sun.")},
                                         {"character", QStringLiteral("JOHN")},
                                         {"parenthetical", QStringLiteral("(sighs)")},
                                         {"dialogue", QStringLiteral("Long day.")},
                                         {"transition", QStringLiteral("CUT TO:")},
                                         {"shot", QString()},
                                         {"sceneHeading", QStringLiteral("EXT. ROAD")}});
    const PdfDocumentLayout layout = layoutPdf(project(core::Value::object({})), script, only(true, true));
    const std::vector<PdfTextRun> runs = body(layout, 2);
    // Eight blocks give seven runs, because the empty shot draws nothing.
    ASSERT_EQ(runs.size(), 7u);
    struct Expect { double x; double y; PdfFont font; };
    // A scene heading on a fresh page stands at 1.16; blocks begin 0.32 in below the last line,
    // a scene heading 0.48 in (here after an empty shot, which adds one step).
    const Expect expected[] = {{1.5, 1.16, PdfFont::CourierBold}, {1.5, 1.48, PdfFont::Courier}, {3.5, 1.80, PdfFont::Courier},
                               {3.0, 2.12, PdfFont::Courier},     {2.5, 2.44, PdfFont::Courier}, {5.5, 2.76, PdfFont::Courier},
                               {1.5, 3.40, PdfFont::CourierBold}};
    // Lines step 0.16 in, so blocks sit two steps apart and a scene heading three. After the
    // transition at 2.76, the empty shot adds 0.16 and the heading 0.48, giving 3.40.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_NEAR(runs[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(runs[i].y, expected[i].y, tolerance) << i;
        EXPECT_EQ(runs[i].font, expected[i].font) << i;
        EXPECT_EQ(runs[i].size, 12);
    }
    // Text is drawn as stored.
    EXPECT_EQ(runs[2].text, "JOHN");
}

TEST(PdfLayout, BlocksMoveWholeToTheNextPage)
{
    // Sixty lines fit an empty page: baselines from 1 to 10.44.
    const QString sixtyLines = QStringList(60, QStringLiteral("line")).join(QLatin1Char('\n'));
    PdfDocumentLayout layout = layoutPdf(project({}), scriptOf({{"action", sixtyLines}}), only(false, true));
    ASSERT_EQ(layout.pages.size(), 1u);
    std::vector<PdfTextRun> runs = body(layout, 1);
    ASSERT_EQ(runs.size(), 60u);
    EXPECT_NEAR(runs.front().y, 1, tolerance);
    // 10.44 is the lowest baseline allowed: 59 steps of 0.16 in below 1.
    EXPECT_NEAR(runs.back().y, 10.44, tolerance);

    // A block that does not fit below the last one starts a new page; a scene heading moved so
    // stands at 1, without its extra space.
    const QString fiftyLines = QStringList(50, QStringLiteral("l")).join(QLatin1Char('\n'));
    // Fifty lines end at 1 + 49*0.16 = 8.84. The ten-line heading would start 0.48 lower at 9.32
    // and end at 10.76, past 10.44, so it moves whole to page 2.
    layout = layoutPdf(project({}), scriptOf({{"action", fiftyLines}, {"sceneHeading", QStringLiteral("INT. A\nB\nC\nD\nE\nF\nG\nH\nI\nJ")}}),
                       only(false, true));
    ASSERT_EQ(layout.pages.size(), 2u);
    runs = body(layout, 2);
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_NEAR(runs.front().y, 1, tolerance);
}

TEST(PdfLayout, BlockLongerThanAPageGoesOnWithoutLosingLines)
{
    const QString manyLines = QStringList(130, QStringLiteral("row")).join(QLatin1Char('\n'));
    const PdfDocumentLayout layout = layoutPdf(project({}), scriptOf({{"action", QStringLiteral("before")}, {"action", manyLines}}),
                                               only(false, true));
    // "before" takes page 1. The 130 lines do not fit below it, so they start page 2 and split 60,
    // 60 and 10.
    ASSERT_EQ(layout.pages.size(), 4u);
    // It starts on a fresh page and fills every page to the bottom limit.
    EXPECT_EQ(body(layout, 1).size(), 1u);
    EXPECT_EQ(body(layout, 2).size(), 60u);
    EXPECT_EQ(body(layout, 3).size(), 60u);
    EXPECT_EQ(body(layout, 4).size(), 10u);
    // Continuation pages also start their first line at y 1.
    EXPECT_NEAR(body(layout, 3).front().y, 1, tolerance);
}

TEST(PdfLayout, EmptyBlocksCarryPastTheBottom)
{
    core::Array content;
    // Seventy empty actions move the position down by their spacing without drawing anything,
    // running past the bottom limit.
    for (int i = 0; i < 70; ++i)
        content.push_back(core::Value::object({{"type", "action"}}));
    content.push_back(scriptOf({{"action", QStringLiteral("after")}})["content"].at(0));
    const core::Value script = core::Value::object({{"type", "doc"}, {"content", core::Value(std::move(content))}});
    const PdfDocumentLayout layout = layoutPdf(project({}), script, only(false, true));
    // There are only two pages: the empty blocks start no page, and the first drawn block after
    // them opens page 2 at the top.
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_NEAR(body(layout, 2).front().y, 1, tolerance);
}

TEST(PdfLayout, PortfolioRecordsAndPages)
{
    const std::string jpeg = dataUrl("image/jpeg", rq::testing::fixture(QStringLiteral("photo.jpg")));
    ASSERT_GT(jpeg.size(), 30u);
    core::Array records;
    // Six records share one photo; the second has an empty name.
    for (int i = 0; i < 6; ++i)
        records.push_back(character(i == 1 ? "" : "MAYA", jpeg));
    const PdfDocumentLayout layout = layoutPdf(project({}, core::Value(std::move(records))), core::Value::null(), only(false, false, true));
    // Page 1 is the base page with no body. Four records fit on page 2 and the last two go to page
    // 3.
    ASSERT_EQ(layout.pages.size(), 3u);
    EXPECT_TRUE(body(layout, 1).empty());

    const std::vector<PdfTextRun> first = body(layout, 2);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].text, "CHARACTERS");
    EXPECT_EQ(first[0].font, PdfFont::HelveticaBold);
    EXPECT_EQ(first[0].size, 18);
    EXPECT_NEAR(first[0].y, 1, tolerance);
    // An empty name is shown as Unnamed.
    EXPECT_EQ(first[2].text, "Unnamed");
    // Each record takes 2.3 in: the name, the photo 0.2 in below it and 1.5 in tall (ending at
    // 3.2), then 0.6 in to the next name at 3.8.
    const double names[] = {1.5, 3.8, 6.1, 8.4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(first[std::size_t(i + 1)].y, names[i], tolerance);
        EXPECT_NEAR(first[std::size_t(i + 1)].x, 1, tolerance);
        EXPECT_EQ(first[std::size_t(i + 1)].font, PdfFont::HelveticaBold);
        EXPECT_EQ(first[std::size_t(i + 1)].size, 12);
    }
    const std::vector<PdfImagePlacement> photos = images(layout, 2);
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_NEAR(photos[0].y, 1.7, tolerance);
    EXPECT_NEAR(photos[0].width, 1.5, tolerance);
    EXPECT_NEAR(photos[0].height, 1.5, tolerance);
    // The continuation page has no section header, so its first name stands at 1 and the next at 1
    // + 2.3.
    const std::vector<PdfTextRun> second = body(layout, 3);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[0].y, 1, tolerance);
    EXPECT_NEAR(second[1].y, 3.3, tolerance);
    // The same photo is stored once.
    EXPECT_EQ(layout.images.size(), 1u);
}

TEST(PdfLayout, PhotoThatCannotBePlacedAndDescriptions)
{
    const std::string tiff = dataUrl("image/tiff", rq::testing::fixture(QStringLiteral("photo.tif")));
    core::Array records;
    records.push_back(character("A", tiff, "first\n\nthird"));
    records.push_back(character("B", "data:", ""));
    records.push_back(character("C", "not a data url", ""));
    const PdfDocumentLayout layout = layoutPdf(project({}, core::Value(std::move(records))), core::Value::null(), only(false, false, true));
    // Two of the three unusable photos are reported as failures, and none of them is stored.
    EXPECT_EQ(layout.imageFailures.size(), 2u);
    EXPECT_TRUE(layout.images.empty());
    const std::vector<PdfTextRun> runs = body(layout, 2);
    // Six runs: the header, three names, and the two non-empty description lines; the empty middle
    // line draws nothing.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].text, "A");
    EXPECT_EQ(runs[2].text, "first");
    EXPECT_EQ(runs[2].font, PdfFont::Helvetica);
    EXPECT_NEAR(runs[2].y, 1.7, tolerance); // no photo: 0.2 in below the name
    EXPECT_EQ(runs[3].text, "third");
    EXPECT_NEAR(runs[3].y, 2.1, tolerance); // the empty line still takes its step
    // The next record's name sits 0.2 plus 0.5 in below the last description line.
    EXPECT_NEAR(runs[4].y, 2.1 + 0.2 + 0.5, tolerance);
}

TEST(PdfLayout, EmptySectionsAddNoPage)
{
    PdfExportOptions options = only(false, false, true);
    options.includeLocations = true;
    options.includeProps = true;
    const PdfDocumentLayout layout = layoutPdf(project({}), core::Value::null(), options);
    // With every section empty, only the base page remains.
    EXPECT_EQ(layout.pages.size(), 1u);

    // The sections follow the document's order: characters, locations, props.
    core::Value data = project({}, core::Value::array({character("C")}));
    // with returns the updated value, so the result is assigned back before the next member is
    // added.
    data = data.with("locations", core::Value::array({character("L")})).with("props", core::Value::array({character("P")}));
    const PdfDocumentLayout all = layoutPdf(data, core::Value::null(), options);
    ASSERT_EQ(all.pages.size(), 4u);
    EXPECT_EQ(body(all, 2).front().text, "CHARACTERS");
    EXPECT_EQ(body(all, 3).front().text, "LOCATIONS");
    EXPECT_EQ(body(all, 4).front().text, "PROPS");
}

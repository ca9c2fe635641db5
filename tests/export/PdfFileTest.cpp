/*
 * Builds PDF files from sample projects and scripts and checks them with poppler's command-line
 * tools and, when installed, qpdf. buildPdf gives the bytes and write stores them in a temporary
 * directory. wordsOf then runs pdftotext to get each word's page and box in inches, and
 * expectBaseline compares these with positions worked out from Courier's 0.6 em advance and the A4
 * page centre. Other tests inspect the raw bytes for structure and the log through LogCapture. One
 * drives exportPdf against a FakeHost. The memory test calls layoutPdf and writePdf separately
 * with fixed file information so that two writes can be compared.
 */
#include "tests/export/ExportTestSupport.h"
#include "tests/support/FakeHost.h"
#include "ui/core/Base64.h"
#include "ui/export/PdfExport.h"
#include "ui/export/PdfLayout.h"
#include "ui/export/PdfWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <iostream>

using namespace rq;
using namespace rq::exporting;
using rq::testing::fixture;
using rq::testing::scriptOf;

namespace {

// Waits up to 30 seconds and returns standard output followed by standard error as one string. The
// exit code is stored only when a pointer is given.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// One word as pdftotext reports it: its page, counted from 1, and its left, top and bottom edges
// in inches from the page's top-left corner.
struct Word
{
    int page;
    double xMin;
    double yMin;
    double yMax;
    QString text;
};

// The words of a PDF with their boxes in inches, as pdftotext reads them.
std::vector<Word> wordsOf(const QString &path)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<Word> words;
    int page = 0;
    // The first alternative matches each page tag, so the page counter advances before that page's
    // words. Coordinates arrive in points and are divided by 72 to give inches.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto match = pattern.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72, m.captured(3).toDouble() / 72, m.captured(4)});
    }
    return words;
}

// Returns the occurrence-th match of text on that page, counting from 0, or null when there are
// fewer matches. For example, occurrence 1 skips the first match.
const Word *find(const std::vector<Word> &words, const QString &text, int page, int occurrence = 0)
{
    for (const Word &word : words) {
        if (word.text == text && word.page == page && occurrence-- == 0)
            return &word;
    }
    return nullptr;
}

// A baseline lies inside the word's box, in its lower part.
void expectBaseline(const Word *word, double x, double baseline)
{
    // Only the box's bottom is tested, accepting from 0.005 in above the baseline to 0.08 in below
    // it, which leaves room for descenders.
    ASSERT_TRUE(word);
    EXPECT_NEAR(word->xMin, x, 0.01) << word->text.toStdString();
    EXPECT_GT(word->yMax, baseline - 0.005) << word->text.toStdString();
    EXPECT_LT(word->yMax, baseline + 0.08) << word->text.toStdString();
}

core::Value sampleProject()
{
    // The same JPEG serves MAYA and Twin, and the PNG fixtures give several image kinds. Knife's
    // photo URL is the broken one that the layout leaves out.
    const std::string photo = core::makeDataUrl("image/jpeg", fixture(QStringLiteral("photo.jpg")));
    const std::string png = core::makeDataUrl("image/png", fixture(QStringLiteral("rgba.png")));
    const std::string palette = core::makeDataUrl("image/png", fixture(QStringLiteral("palette-key.png")));
    const std::string webp = core::makeDataUrl("image/webp", fixture(QStringLiteral("photo.webp")));
    auto record = [](const char *name, const std::string &url, const char *description) {
        return core::Value::object({{"id", "1"}, {"name", name}, {"photoDataUrl", url}, {"description", description}});
    };
    return core::Value::object(
        {{"metadata", core::Value::object({{"title", "Night Rain"}, {"author", "Ann Lee"}, {"contact", "ann@example.com\n555-0100"}})},
         {"characters", core::Value::array({record("MAYA", photo, "A tired detective."), record("JOHN", png, "Her brother."),
                                            record("Twin", photo, "")})},
         {"locations", core::Value::array({record("Kitchen", palette, "Small and warm."),
                                           record("Hall", core::makeDataUrl("image/png", fixture(QStringLiteral("rgb16.png"))), ""),
                                           record("Attic", core::makeDataUrl("image/png", fixture(QStringLiteral("gray4.png"))), ""),
                                           record("Yard", core::makeDataUrl("image/png", fixture(QStringLiteral("interlaced.png"))), "")})},
         {"props", core::Value::array({record("Lamp", webp, ""), record("Knife", "data:image/png;base64,AAAA", "Sharp.")})}});
}

core::Value sampleScript()
{
    return scriptOf({{"sceneHeading", QStringLiteral("INT. KITCHEN - NIGHT")},
                     {"action", QStringLiteral("Rain hits the window.")},
                     {"character", QStringLiteral("MAYA")},
                     {"parenthetical", QStringLiteral("(quietly)")},
                     {"dialogue", QStringLiteral("Who is there?")},
                     {"transition", QStringLiteral("CUT TO:")}});
}

// Turns on the three portfolio sections in addition to the title page and script, which are on by
// default.
PdfExportOptions everything()
{
    PdfExportOptions options;
    options.includeCharacters = options.includeLocations = options.includeProps = true;
    return options;
}

class PdfFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without poppler's tools the layout cannot be read back, so the test is skipped rather
        // than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        // RQ_KEEP_EXPORTS=1 keeps the written files for a look with pdftoppm.
        if (qEnvironmentVariableIsSet("RQ_KEEP_EXPORTS")) {
            m_dir.setAutoRemove(false);
            std::cerr << "exports kept in " << m_dir.path().toStdString() << "\n";
        }
    }

    QString write(const QByteArray &bytes)
    {
        // Files are numbered export1.pdf, export2.pdf and so on. A failed open is only an EXPECT,
        // because the helper must return a path.
        const QString path = m_dir.filePath(QStringLiteral("export%1.pdf").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

TEST_F(PdfFile, TextStandsWhereTheLayoutPutsIt)
{
    const QString path = write(buildPdf(sampleProject(), sampleScript(), everything()));
    const std::vector<Word> words = wordsOf(path);

    // Title page.
    const Word *title = find(words, QStringLiteral("NIGHT"), 1);
    ASSERT_TRUE(title);
    // The title is read back as NIGHT RAIN: ten Courier characters at 24 pt, each 0.6 em wide.
    // Centred on 4.1339 in, half the 595.28 pt A4 width, it starts 10 × 0.6 × 24 / 72 / 2 = 1 in
    // left of the centre, near 3.13 in.
    EXPECT_NEAR(title->xMin, 4.1339 - 10 * 0.6 * 24 / 72 / 2, 0.01);
    // A ten-character line at 12 pt starts 0.5 in left of the centre. Its baseline is 5.845 in
    // from the top, and the author, seven characters, follows one 13.8 pt line lower.
    expectBaseline(find(words, QStringLiteral("Written"), 1), 4.1339 - 10 * 0.6 * 12 / 72 / 2, 5.845);
    expectBaseline(find(words, QStringLiteral("Ann"), 1), 4.1339 - 7 * 0.6 * 12 / 72 / 2, 5.845 + 13.8 / 72);
    expectBaseline(find(words, QStringLiteral("ann@example.com"), 1), 1, 10.19);
    expectBaseline(find(words, QStringLiteral("555-0100"), 1), 1, 10.19 + 13.8 / 72);

    // Script page in its columns.
    expectBaseline(find(words, QStringLiteral("INT."), 2), 1.5, 1.16);
    expectBaseline(find(words, QStringLiteral("Rain"), 2), 1.5, 1.48);
    expectBaseline(find(words, QStringLiteral("MAYA"), 2), 3.5, 1.80);
    expectBaseline(find(words, QStringLiteral("(quietly)"), 2), 3, 2.12);
    expectBaseline(find(words, QStringLiteral("Who"), 2), 2.5, 2.44);
    expectBaseline(find(words, QStringLiteral("CUT"), 2), 5.5, 2.76);

    // Portfolio sections in the document's order, and the footer on every page.
    expectBaseline(find(words, QStringLiteral("CHARACTERS"), 3), 1, 1);
    expectBaseline(find(words, QStringLiteral("MAYA"), 3), 1, 1.5);
    // MAYA's description, starting with A, is 1.8 in below her name. That is 1.6 in more than in
    // the photo-less Knife record checked below.
    expectBaseline(find(words, QStringLiteral("A"), 3), 1, 1.5 + 0.2 + 1.6);
    expectBaseline(find(words, QStringLiteral("LOCATIONS"), 4), 1, 1);
    // Kitchen has a description and takes 2.5 in. Hall and Attic have none and take 2.3 in each,
    // so Yard's name lands at 1.5 + 2.5 + 2.3 + 2.3 = 8.6 in.
    expectBaseline(find(words, QStringLiteral("Yard"), 4), 1, 1.5 + 2.5 + 2.3 + 2.3); // after a described record
    expectBaseline(find(words, QStringLiteral("PROPS"), 5), 1, 1);
    // The broken photo is left out and its description moves up under the name.
    expectBaseline(find(words, QStringLiteral("Sharp."), 5), 1, 1.5 + 2.3 + 0.2);
    for (int page = 1; page <= 5; ++page)
        expectBaseline(find(words, QStringLiteral("Created"), page), 4.1339 - 22 * 0.6 * 10 / 72 / 2, 11.19);
}

TEST_F(PdfFile, FontsVersionSizeAndStructure)
{
    const QByteArray bytes = buildPdf(sampleProject(), sampleScript(), everything());
    const QString path = write(bytes);

    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    for (const char *name : {"Courier-Bold", "Courier-Oblique", "Helvetica-Bold"})
        EXPECT_TRUE(fonts.contains(QString::fromLatin1(name))) << fonts.toStdString();
    // In pdffonts output the three no columns are emb, sub and uni. Each font line must therefore
    // name a Type 1 font in WinAnsi encoding that is not embedded, not subset and has no Unicode
    // map, and five such lines are expected.
    static const QRegularExpression fontLine(QStringLiteral(R"(^(\S+)\s+Type 1\s+WinAnsi\s+no\s+no\s+no\s)"),
                                             QRegularExpression::MultilineOption);
    EXPECT_EQ(fonts.count(fontLine), 5) << fonts.toStdString();

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.3")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595\\.28 x 841\\.89 pts \\(A4\\)")))) << info.toStdString();
    // Five pages: the title page, one script page and one page each for characters, locations and
    // props.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Producer:"))) << info.toStdString();
    // No descriptive metadata is written; only the producer and the creation date appear.
    for (const char *absent : {"Title:", "Author:", "Creator:", "Subject:", "Keywords:"})
        EXPECT_FALSE(info.contains(QString::fromLatin1(absent))) << absent;

    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        int exitCode = -1;
        // qpdf is optional; when it is installed, the file must pass its structural check with
        // exit code 0.
        const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
        EXPECT_EQ(exitCode, 0) << check.toStdString();
        EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
    }

    // No compressed streams; the pictures: JPEG twice in the records but stored once.
    EXPECT_FALSE(bytes.contains("/FlateDecode"));
    EXPECT_EQ(bytes.count("/DCTDecode"), 2); // the JPEG photo and the re-encoded WebP
    EXPECT_EQ(bytes.count("/SMask"), 1);     // the PNG with transparency
    // The palette PNG's transparent index becomes a colour-key mask; either spacing of the array
    // is accepted.
    EXPECT_TRUE(bytes.contains("/Mask [2 2]") || bytes.contains("/Mask [ 2 2 ]")) << "palette colour key";
    EXPECT_TRUE(bytes.contains("/Indexed"));
    EXPECT_TRUE(bytes.contains("/PageLayout /OneColumn"));
    EXPECT_TRUE(bytes.contains("/FitH"));
    EXPECT_TRUE(bytes.contains("/OpenAction"));
    // The trailer's identifier: 32 upper-case hexadecimal digits, twice the same.
    static const QRegularExpression id(QStringLiteral(R"(/ID\s*\[\s*<([0-9A-F]{32})>\s*<([0-9A-F]{32})>\s*\])"));
    // fromLatin1 maps each byte to one character, so binary image data in the file cannot break
    // the match.
    const auto match = id.match(QString::fromLatin1(bytes));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), match.captured(2));
    // The information dictionary holds the producer and the creation date only.
    static const QRegularExpression infoDict(QStringLiteral(R"(<<\s*/Producer \(([^)]*)\)\s*/CreationDate \((D:\d{14}[+-]\d\d'\d\d')\)\s*>>)"));
    const auto infoMatch = infoDict.match(QString::fromLatin1(bytes));
    ASSERT_TRUE(infoMatch.hasMatch());
    EXPECT_TRUE(infoMatch.captured(1).startsWith(QStringLiteral("Haru Free PDF Library")));
}

TEST_F(PdfFile, CreationDateText)
{
    const QDateTime east(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(5 * 3600 + 30 * 60));
    // The offset is written as hh'mm' after its sign, so +5:30 gives +05'30'.
    EXPECT_EQ(pdfDateText(east), QByteArray("D:20260304050607+05'30'"));
    const QDateTime utc(QDate(2026, 12, 31), QTime(23, 59, 58), QTimeZone(0));
    // A zero offset is written with a minus sign, and a negative offset keeps its own.
    EXPECT_EQ(pdfDateText(utc), QByteArray("D:20261231235958-00'00'"));
    const QDateTime west(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone(-8 * 3600));
    EXPECT_EQ(pdfDateText(west), QByteArray("D:20260102030405-08'00'"));
}

TEST_F(PdfFile, AllSectionsOffIsOneFooterPage)
{
    PdfExportOptions none;
    none.includeTitlePage = none.includeScript = false;
    const QString path = write(buildPdf(sampleProject(), sampleScript(), none));
    const std::vector<Word> words = wordsOf(path);
    // With every section off, only the footer is left: one page of three words, the first being
    // Created.
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, QStringLiteral("Created"));
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

TEST_F(PdfFile, HostileTextAndPhotosStillGiveAValidFile)
{
    // 5000 characters outside Latin-1, then tab, control, bracket, backslash and percent
    // characters, then 100000 letters. The name therefore mixes text a WinAnsi font cannot show
    // with characters that need escaping in a PDF string.
    const QString longName = QString(QString(5000, QChar(0x65E5)) + QStringLiteral(" \t\x01 () \\ ) ( %") + QString(100000, QLatin1Char('n')));
    const core::Value record = core::Value::object({{"name", longName}, {"photoDataUrl", "data:image/png;base64,%%%"},
                                                    {"description", QString(20000, QLatin1Char('w'))}});
    // Replaces the characters with this single record and the metadata with an unbalanced
    // 180006-character title and a 3000-character author.
    core::Value data = sampleProject().with("characters", core::Value::array({record}));
    data = data.with("metadata", core::Value::object({{"title", QString(QStringLiteral("(unbalanced \\ title") + QString(90000, QLatin1Char('T')) + QStringLiteral("MIDDLE") + QString(90000, QLatin1Char('T')))},
                                                      {"author", QString(3000, QLatin1Char('a'))}}));
    const core::Value script = scriptOf({{"action", QStringLiteral("tab\there (paren) \\ back \u2603 snow")}});
    rq::testing::LogCapture log;
    const QString path = write(buildPdf(data, script, everything()));
    // The photo URL's %%% payload cannot be decoded, and the first log line must report it.
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to add image")));
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        int exitCode = -1;
        const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
        EXPECT_EQ(exitCode, 0) << check.toStdString();
    }
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // In extracted text the tab comes back as a blank and the snowman as a question mark, while
    // the brackets and backslash read back as typed.
    EXPECT_TRUE(text.contains(QStringLiteral("tab here (paren) \\ back ? snow")));
    // Of an overlong centred title the middle is what shows.
    EXPECT_TRUE(text.contains(QStringLiteral("TTMIDDLETT")));
}

// The strings the content streams show, in file order, as the writer escapes nothing in plain
// letters, digits, blanks and the few marks used here.
QList<QByteArray> shownStrings(const QByteArray &pdf)
{
    static const QRegularExpression shown(QStringLiteral(R"(\(([A-Za-z0-9 .@:,+\-]*)\) Tj)"));
    QList<QByteArray> strings;
    for (auto match = shown.globalMatch(QString::fromLatin1(pdf)); match.hasNext();)
        strings.append(match.next().captured(1).toLatin1());
    return strings;
}

TEST_F(PdfFile, TextPastThePageEdgesStaysWholeInTheFile)
{
    const QString title = QStringLiteral("THE EXTRAORDINARY AND VERY LONG TITLE OF A FILM ABOUT RAIN.");
    const QString contact = QStringLiteral("Ann Lee, Agent at Northern Lights Representation, 12 Harbour Street, "
                                           "Suite 4, Vancouver, ann.lee@example.com");
    const QString name = QString(90, QLatin1Char('N'));
    const QString huge = QString(70000, QLatin1Char('h'));
    // The position arithmetic further down relies on these two lengths.
    ASSERT_EQ(title.size(), 59);
    ASSERT_EQ(contact.size(), 108);
    auto record = [](const QString &recordName, const std::string &photo) {
        return core::Value::object({{"id", "1"}, {"name", recordName}, {"photoDataUrl", photo}, {"description", ""}});
    };
    // A photo whose bytes are no picture of any kind is left out, with a note in the log.
    const std::string notAPicture = core::makeDataUrl("image/jpeg", QByteArray("plain words, no picture at all"));
    const core::Value data = core::Value::object(
        {{"metadata", core::Value::object({{"title", title}, {"author", "Ann"}, {"contact", QString(contact + QStringLiteral("\nsecond line"))}})},
         {"characters", core::Value::array({record(name, notAPicture), record(huge, "")})}});
    PdfExportOptions options;
    options.includeScript = false;
    options.includeCharacters = true;
    rq::testing::LogCapture log;
    // No script is passed, and none is needed because the script section is off.
    const QByteArray bytes = buildPdf(data, core::Value::null(), options);

    const QList<QByteArray> strings = shownStrings(bytes);
    EXPECT_TRUE(strings.contains(title.toLatin1()));
    EXPECT_TRUE(strings.contains(contact.toLatin1()));
    EXPECT_TRUE(strings.contains(QByteArray("second line")));
    EXPECT_TRUE(strings.contains(name.toLatin1()));
    // Past the writer's 64 KiB a string goes on in a second one, directly after it.
    const qsizetype first = strings.indexOf(QByteArray(65535, 'h'));
    ASSERT_GE(first, 0);
    ASSERT_LT(first + 1, strings.size());
    // The 70000 characters are split as 65535 + 4465, and the second string follows the first
    // directly.
    EXPECT_EQ(strings[first + 1], QByteArray(70000 - 65535, 'h'));

    // Only the non-picture bytes produce a log line; the second record's empty photo URL adds
    // none, and no image object is written.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to add image"))) << log.lines().first().toStdString();
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));

    // What shows on the page is where it was: the title centred on the page, the contact from
    // the margin, and text extraction finds the visible part.
    const QString path = write(bytes);
    const std::vector<Word> words = wordsOf(path);
    // Occurrence 1 is the second Ann on page 1, the first being the author line; this one starts
    // the contact at the margin.
    expectBaseline(find(words, QStringLiteral("Ann"), 1, 1), 1, 10.19);
    // The title begins 1.77 in left of the page; its sixth word stands 32 characters further.
    const Word *titleWord = find(words, QStringLiteral("TITLE"), 1);
    ASSERT_TRUE(titleWord);
    // 59 characters at 0.2 in each is 11.8 in, so the title starts 5.9 in left of the 4.1339 in
    // centre, about 1.77 in off the page. TITLE begins after THE, EXTRAORDINARY, AND, VERY and
    // LONG plus their blanks, 32 characters, so it lies 6.4 in further right.
    EXPECT_NEAR(titleWord->xMin, 4.1339 - 59 * 0.1 + 32 * 0.2, 0.01);
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        int exitCode = -1;
        const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &exitCode);
        EXPECT_EQ(exitCode, 0) << check.toStdString();
    }
}

TEST_F(PdfFile, ExportWritesTheChosenPathInOneWrite)
{
    rq::testing::FakeHost host;
    const QString path = m_dir.filePath(QStringLiteral("chosen"));
    host.saveDialogAnswers.enqueue(path);
    bool done = false;
    // The inputs come in as coroutine parameters rather than captures. Parameters are copied into
    // the coroutine frame, whereas captures of a temporary lambda would not outlive its first
    // suspension.
    auto runExport = [](core::Value data, bool *finished) -> QCoro::Task<> {
        co_await exportPdf(data, core::Value::null(), PdfExportOptions{});
        *finished = true;
    };
    runExport(core::Value::object({{"metadata", core::Value::object({{"title", ""}})}}), &done);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return done; }));
    // Two host requests: the save dialog and one write holding the whole file.
    ASSERT_EQ(host.requests.size(), 2);
    // An empty title gives Untitled.pdf as the suggested name and UNTITLED as the first word on
    // the page.
    EXPECT_EQ(host.requests[0].arguments["defaultPath"].toQString(), QStringLiteral("Untitled.pdf"));
    EXPECT_EQ(host.requests[0].arguments["filters"].at(0)["name"].toQString(), QStringLiteral("PDF Document"));
    EXPECT_TRUE(host.requests[1].body.startsWith("%PDF-1.3"));
    const std::vector<Word> words = wordsOf(path);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, QStringLiteral("UNTITLED"));

    // A refused write is only logged.
    host.saveDialogAnswers.enqueue(path);
    // The host now rejects writes to this path.
    host.failingWrites.insert(path, QStringLiteral("read-only"));
    rq::testing::LogCapture log;
    done = false;
    runExport(core::Value::object({}), &done);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return done; }));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to export PDF")));
    // The refused write yields exactly one log line and no alert to the user.
    EXPECT_TRUE(host.alerts.isEmpty());
}

// A document of megabytes of photos goes through the writer's own streams whole: every photo is in
// the file byte for byte, the repeated one once, and writing it again gives the very same file.
TEST(PdfFileMemory, ALargeDocumentHoldsEveryPhotoWholeAndIsTheSameWrittenAgain)
{
    const QByteArray jpeg = fixture(QStringLiteral("photo.jpg"));
    ASSERT_FALSE(jpeg.isEmpty());
    core::Array characters;
    QList<QByteArray> photos;
    for (int i = 0; i < 4; ++i) {
        // Megabytes past the end of the picture are embedded with it; the last photo repeats the first.
        photos.append(jpeg + QByteArray(3 * 1024 * 1024 + i % 3 * 4097, char('a' + i % 3)));
        characters.push_back(core::Value::object({{"name", QStringLiteral("CHARACTER %1").arg(i)},
                                                  {"photoDataUrl", core::makeDataUrl("image/jpeg", photos.back())}}));
    }
    const core::Value project = core::Value::object({{"metadata", core::Value::object({{"title", "Long Rain"}})},
                                                     {"characters", core::Value(std::move(characters))}});
    const core::Value script = sampleScript();
    PdfFileInfo info;
    // A fixed creation date and a 16-byte file identifier make the output depend only on its
    // inputs, so two writes can be compared byte for byte.
    info.creationDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone(3600));
    info.fileId = QByteArray(16, 'x');

    const QByteArray first = writePdf(layoutPdf(project, script, everything()), info);
    // The three distinct photos are each over 3 MiB, so the whole file exceeds 9 MiB.
    ASSERT_GT(first.size(), 9 * 1024 * 1024);
    for (int i = 0; i < 3; ++i) {
        // Found by its picture and the first of its own trailing bytes, then compared whole.
        const QByteArray start = photos[i].left(jpeg.size() + 16);
        const qsizetype at = first.indexOf(start);
        ASSERT_GE(at, 0) << "photo " << i;
        EXPECT_TRUE(first.mid(at, photos[i].size()) == photos[i]) << "photo " << i;
        // No second copy is found, so the photo repeated in the fourth record is stored only once.
        EXPECT_EQ(first.indexOf(start, at + 1), -1) << "photo " << i;
    }
    const QByteArray second = writePdf(layoutPdf(project, script, everything()), info);
    // Laying out and writing the same project again must give an identical file.
    EXPECT_EQ(second, first);
}

#include "ui/export/FontMetrics.h"
#include "ui/export/TextWrap.h"

#include <gtest/gtest.h>

using namespace rq::exporting;

namespace {

std::vector<int> lengths(const std::vector<QByteArray> &lines)
{
    std::vector<int> out;
    for (const QByteArray &line : lines)
        out.push_back(int(line.size()));
    return out;
}

QByteArray repeated(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

TEST(FontMetrics, CourierAndHelveticaWidths)
{
    for (PdfFont courier : {PdfFont::Courier, PdfFont::CourierBold, PdfFont::CourierOblique}) {
        EXPECT_EQ(charWidth(courier, 'W'), 60);
        EXPECT_EQ(charWidth(courier, 0xE9), 60);
    }
    struct Row { unsigned char code; int width; };
    for (const Row &row : {Row{' ', 28}, Row{'i', 22}, Row{'a', 55}, Row{'m', 83}, Row{'W', 94}, Row{'0', 55}, Row{'7', 55},
                           Row{0x81, 53}, Row{0x01, 53}}) {
        EXPECT_EQ(charWidth(PdfFont::Helvetica, row.code), row.width) << int(row.code);
    }
    EXPECT_EQ(kerning(PdfFont::Helvetica, 'T', 'a'), -12);
    EXPECT_EQ(kerning(PdfFont::Helvetica, 'P', '.'), -18);
    EXPECT_EQ(kerning(PdfFont::Helvetica, 'V', 'A'), -8);
    EXPECT_EQ(kerning(PdfFont::Helvetica, 'a', 'T'), 0);
    EXPECT_EQ(kerning(PdfFont::Courier, 'T', 'a'), 0);
    EXPECT_EQ(textWidth(PdfFont::Helvetica, "Ta", true), 61 + 55 - 12);
    EXPECT_EQ(textWidth(PdfFont::Helvetica, "Ta", false), 61 + 55);
}

TEST(FontMetrics, WinAnsiConversion)
{
    EXPECT_EQ(toWinAnsi(QStringLiteral("Café €5 “quoted” – ok")), QByteArray("Caf\xE9 \x80" "5 \x93quoted\x94 \x96 ok"));
    // Letters outside the encoding keep their base letter; what has none becomes "?".
    EXPECT_EQ(toWinAnsi(QStringLiteral("Łódź Ő 日本 🎬")), QByteArray("?\xF3" "dz O ?? ?"));
    // Tabs and other control characters are spaces; line breaks stay.
    EXPECT_EQ(toWinAnsi(QStringLiteral("a\tb\x01" "c\nd\r")), QByteArray("a b c\nd\r"));
}

TEST(TextWrap, ScreenplayColumnsHoldTheirCharacterCounts)
{
    struct Case { double width; int perLine; };
    for (const Case &c : {Case{5.27, 52}, Case{3, 30}, Case{3.5, 35}, Case{2.5, 25}, Case{2, 20}}) {
        // A run of words that exactly fills the column stays whole; one more letter breaks it.
        const QByteArray full = repeated('x', c.perLine - 6) + " abcde";
        EXPECT_EQ(lengths(wrapText(full, c.width, PdfFont::Courier, 12)), std::vector<int>({c.perLine})) << c.width;
        EXPECT_EQ(lengths(wrapText(full + "f", c.width, PdfFont::Courier, 12)), std::vector<int>({c.perLine - 6, 6})) << c.width;
    }
}

TEST(TextWrap, CasesOfTheScreenplayLayout)
{
    // Eight four-letter words in the dialogue column: seven on the first line, one on the second.
    EXPECT_EQ(lengths(wrapText("abcd abcd abcd abcd abcd abcd abcd abcd", 3.5, PdfFont::Courier, 12)), std::vector<int>({34, 4}));
    // A 31-letter cue: the first piece stays strictly narrower than the 3 in limit.
    EXPECT_EQ(lengths(wrapText(repeated('C', 31), 3, PdfFont::Courier, 12)), std::vector<int>({29, 2}));
    // "abc" and a 60-letter word in the action column: 48 letters join the first line.
    const std::vector<QByteArray> action = wrapText("abc " + repeated('w', 60), 5.27, PdfFont::Courier, 12);
    EXPECT_EQ(lengths(action), std::vector<int>({52, 12}));
    EXPECT_TRUE(action[0].startsWith("abc w"));
    // The last piece of a cut word is open to the words that follow.
    EXPECT_EQ(wrapText(repeated('z', 45) + " end", 2, PdfFont::Courier, 12),
              std::vector<QByteArray>({repeated('z', 19), repeated('z', 20), repeated('z', 6) + " end"}));
}

TEST(TextWrap, ParagraphsAndSpaces)
{
    EXPECT_EQ(wrapText("one\r\n\ntwo", 5.27, PdfFont::Courier, 12), std::vector<QByteArray>({"one", "", "two"}));
    EXPECT_EQ(wrapText("", 5.27, PdfFont::Courier, 12), std::vector<QByteArray>({""}));
    // Runs of spaces survive inside a line; the space at a break is dropped.
    EXPECT_EQ(wrapText("a   b", 5.27, PdfFont::Courier, 12), std::vector<QByteArray>({"a   b"}));
    EXPECT_EQ(wrapText(repeated('a', 18) + " " + repeated('b', 5), 2, PdfFont::Courier, 12),
              std::vector<QByteArray>({repeated('a', 18), repeated('b', 5)}));
}

TEST(TextWrap, HelveticaMeasuresWithKerning)
{
    // Helvetica 12 at 6 in gives a limit of 36 em. "To" is 0.61 + 0.55 - 0.12 = 1.04 em; 34 of them
    // fit only because of the kerning (35.36 em; 37.4 em without it).
    QByteArray words;
    for (int i = 0; i < 17; ++i)
        words += "ToTo";
    EXPECT_EQ(wrapText(words, 6, PdfFont::Helvetica, 12).size(), 1u);
    // Widths of 'i' (0.22 em): 163 fit in 36 em, the 164th does not.
    EXPECT_EQ(lengths(wrapText(repeated('i', 164), 6, PdfFont::Helvetica, 12)), std::vector<int>({163, 1}));
}

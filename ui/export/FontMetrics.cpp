/*
 * Measures and encodes text for the PDF export's standard fonts. toWinAnsi turns a QString into
 * one-byte WinAnsi codes through winAnsiCode, and falls back to a compatibility decomposition for
 * characters outside the encoding. charWidth, kerning and textWidth then measure those bytes in
 * hundredths of an em. Courier widths are one constant, while both Helvetica styles read the same
 * width table and the same sorted kerning table. All tables are constant data, so the functions
 * share no mutable state and can be called in any order.
 */
#include "ui/export/FontMetrics.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace rq::exporting {

namespace {

// Helvetica's widths by WinAnsi code in hundredths of an em, from the standard metrics of the base
// fonts, thousandths taken to hundredths upwards only from three quarters on (0.278 em is 0.28,
// 0.556 em is 0.55); -1 where
// the encoding has no glyph.
constexpr std::array<std::int8_t, 256> helveticaWidths = {
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,
     28,  28,  35,  55,  55,  89,  66,  19,  33,  33,  39,  58,  28,  33,  28,  28,
     55,  55,  55,  55,  55,  55,  55,  55,  55,  55,  28,  28,  58,  58,  58,  55,
    101,  66,  66,  72,  72,  66,  61,  78,  72,  28,  50,  66,  55,  83,  72,  78,
     66,  78,  72,  66,  61,  72,  66,  94,  66,  66,  61,  28,  28,  28,  47,  55,
     33,  55,  55,  50,  55,  55,  28,  55,  55,  22,  22,  50,  22,  83,  55,  55,
     55,  55,  33,  50,  28,  55,  50,  72,  50,  50,  50,  33,  26,  33,  58,  -1,
     55,  -1,  22,  55,  33, 100,  55,  55,  33, 100,  66,  33, 100,  -1,  61,  -1,
     -1,  22,  22,  33,  33,  35,  55, 100,  33, 100,  50,  33,  94,  -1,  50,  66,
     28,  33,  55,  55,  55,  55,  26,  55,  33,  73,  37,  55,  58,  33,  73,  33,
     40,  58,  33,  33,  33,  55,  53,  28,  33,  33,  36,  55,  83,  83,  83,  61,
     66,  66,  66,  66,  66,  66, 100,  72,  66,  66,  66,  66,  28,  28,  28,  28,
     72,  72,  78,  78,  78,  78,  78,  58,  78,  72,  72,  72,  72,  66,  66,  61,
     55,  55,  55,  55,  55,  55,  89,  50,  55,  55,  55,  55,  28,  28,  28,  28,
     55,  55,  55,  55,  55,  55,  55,  58,  61,  55,  55,  55,  55,  50,  55,  50,
};

// One entry of the kerning table: the two WinAnsi codes in drawing order, and the amount textWidth
// adds between them, so a negative amount shortens the measured run.
struct KerningPair
{
    unsigned char left;
    unsigned char right;
    std::int8_t amount;
};

// Helvetica's kerning pairs between the letters, digits and punctuation of the standard metrics,
// sorted by left then right code.
constexpr KerningPair helveticaKerning[] = {
    {0x20, 0x54, -5},
    {0x20, 0x56, -5},
    {0x20, 0x57, -4},
    {0x20, 0x59, -9},
    {0x20, 0x91, -6},
    {0x20, 0x93, -3},
    {0x2C, 0x92, -10},
    {0x2C, 0x94, -10},
    {0x2E, 0x20, -6},
    {0x2E, 0x92, -10},
    {0x2E, 0x94, -10},
    {0x3A, 0x20, -5},
    {0x3B, 0x20, -5},
    {0x41, 0x43, -3},
    {0x41, 0x47, -3},
    {0x41, 0x4F, -3},
    {0x41, 0x51, -3},
    {0x41, 0x54, -12},
    {0x41, 0x55, -5},
    {0x41, 0x56, -7},
    {0x41, 0x57, -5},
    {0x41, 0x59, -10},
    {0x41, 0x75, -3},
    {0x41, 0x76, -4},
    {0x41, 0x77, -4},
    {0x41, 0x79, -4},
    {0x42, 0x2C, -2},
    {0x42, 0x2E, -2},
    {0x42, 0x55, -1},
    {0x43, 0x2C, -3},
    {0x43, 0x2E, -3},
    {0x44, 0x2C, -7},
    {0x44, 0x2E, -7},
    {0x44, 0x41, -4},
    {0x44, 0x56, -7},
    {0x44, 0x57, -4},
    {0x44, 0x59, -9},
    {0x46, 0x2C, -15},
    {0x46, 0x2E, -15},
    {0x46, 0x41, -8},
    {0x46, 0x61, -5},
    {0x46, 0x65, -3},
    {0x46, 0x6F, -3},
    {0x46, 0x72, -4},
    {0x4A, 0x2C, -3},
    {0x4A, 0x2E, -3},
    {0x4A, 0x41, -2},
    {0x4A, 0x61, -2},
    {0x4A, 0x75, -2},
    {0x4B, 0x4F, -5},
    {0x4B, 0x65, -4},
    {0x4B, 0x6F, -4},
    {0x4B, 0x75, -3},
    {0x4B, 0x79, -5},
    {0x4C, 0x54, -11},
    {0x4C, 0x56, -11},
    {0x4C, 0x57, -7},
    {0x4C, 0x59, -14},
    {0x4C, 0x79, -3},
    {0x4C, 0x92, -16},
    {0x4C, 0x94, -14},
    {0x4F, 0x2C, -4},
    {0x4F, 0x2E, -4},
    {0x4F, 0x41, -2},
    {0x4F, 0x54, -4},
    {0x4F, 0x56, -5},
    {0x4F, 0x57, -3},
    {0x4F, 0x58, -6},
    {0x4F, 0x59, -7},
    {0x50, 0x2C, -18},
    {0x50, 0x2E, -18},
    {0x50, 0x41, -12},
    {0x50, 0x61, -4},
    {0x50, 0x65, -5},
    {0x50, 0x6F, -5},
    {0x51, 0x55, -1},
    {0x52, 0x4F, -2},
    {0x52, 0x54, -3},
    {0x52, 0x55, -4},
    {0x52, 0x56, -5},
    {0x52, 0x57, -3},
    {0x52, 0x59, -5},
    {0x53, 0x2C, -2},
    {0x53, 0x2E, -2},
    {0x54, 0x2C, -12},
    {0x54, 0x2E, -12},
    {0x54, 0x3A, -2},
    {0x54, 0x3B, -2},
    {0x54, 0x41, -12},
    {0x54, 0x4F, -4},
    {0x54, 0x61, -12},
    {0x54, 0x65, -12},
    {0x54, 0x6F, -12},
    {0x54, 0x72, -12},
    {0x54, 0x75, -12},
    {0x54, 0x77, -12},
    {0x54, 0x79, -12},
    {0x54, 0xAD, -14},
    {0x55, 0x2C, -4},
    {0x55, 0x2E, -4},
    {0x55, 0x41, -4},
    {0x56, 0x2C, -12},
    {0x56, 0x2E, -12},
    {0x56, 0x3A, -4},
    {0x56, 0x3B, -4},
    {0x56, 0x41, -8},
    {0x56, 0x47, -4},
    {0x56, 0x4F, -4},
    {0x56, 0x61, -7},
    {0x56, 0x65, -8},
    {0x56, 0x6F, -8},
    {0x56, 0x75, -7},
    {0x56, 0xAD, -8},
    {0x57, 0x2C, -8},
    {0x57, 0x2E, -8},
    {0x57, 0x41, -5},
    {0x57, 0x4F, -2},
    {0x57, 0x61, -4},
    {0x57, 0x65, -3},
    {0x57, 0x6F, -3},
    {0x57, 0x75, -3},
    {0x57, 0x79, -2},
    {0x57, 0xAD, -4},
    {0x59, 0x2C, -14},
    {0x59, 0x2E, -14},
    {0x59, 0x3A, -6},
    {0x59, 0x3B, -6},
    {0x59, 0x41, -11},
    {0x59, 0x4F, -8},
    {0x59, 0x61, -14},
    {0x59, 0x65, -14},
    {0x59, 0x69, -2},
    {0x59, 0x6F, -14},
    {0x59, 0x75, -11},
    {0x59, 0xAD, -14},
    {0x61, 0x76, -2},
    {0x61, 0x77, -2},
    {0x61, 0x79, -3},
    {0x62, 0x2C, -4},
    {0x62, 0x2E, -4},
    {0x62, 0x62, -1},
    {0x62, 0x6C, -2},
    {0x62, 0x75, -2},
    {0x62, 0x76, -2},
    {0x62, 0x79, -2},
    {0x63, 0x2C, -1},
    {0x63, 0x6B, -2},
    {0x65, 0x2C, -1},
    {0x65, 0x2E, -1},
    {0x65, 0x76, -3},
    {0x65, 0x77, -2},
    {0x65, 0x78, -3},
    {0x65, 0x79, -2},
    {0x66, 0x2C, -3},
    {0x66, 0x2E, -3},
    {0x66, 0x61, -3},
    {0x66, 0x65, -3},
    {0x66, 0x6F, -3},
    {0x66, 0x92, 5},
    {0x66, 0x94, 6},
    {0x67, 0x72, -1},
    {0x68, 0x79, -3},
    {0x6B, 0x65, -2},
    {0x6B, 0x6F, -2},
    {0x6D, 0x75, -1},
    {0x6D, 0x79, -1},
    {0x6E, 0x75, -1},
    {0x6E, 0x76, -2},
    {0x6E, 0x79, -1},
    {0x6F, 0x2C, -4},
    {0x6F, 0x2E, -4},
    {0x6F, 0x76, -1},
    {0x6F, 0x77, -1},
    {0x6F, 0x78, -3},
    {0x6F, 0x79, -3},
    {0x70, 0x2C, -3},
    {0x70, 0x2E, -3},
    {0x70, 0x79, -3},
    {0x72, 0x2C, -5},
    {0x72, 0x2E, -5},
    {0x72, 0x3A, 3},
    {0x72, 0x3B, 3},
    {0x72, 0x61, -1},
    {0x72, 0x69, 1},
    {0x72, 0x6B, 1},
    {0x72, 0x6C, 1},
    {0x72, 0x6D, 2},
    {0x72, 0x6E, 2},
    {0x72, 0x70, 3},
    {0x72, 0x74, 4},
    {0x72, 0x75, 1},
    {0x72, 0x76, 3},
    {0x72, 0x79, 3},
    {0x73, 0x2C, -1},
    {0x73, 0x2E, -1},
    {0x73, 0x77, -3},
    {0x76, 0x2C, -8},
    {0x76, 0x2E, -8},
    {0x76, 0x61, -2},
    {0x76, 0x65, -2},
    {0x76, 0x6F, -2},
    {0x77, 0x2C, -6},
    {0x77, 0x2E, -6},
    {0x77, 0x61, -1},
    {0x77, 0x65, -1},
    {0x77, 0x6F, -1},
    {0x78, 0x65, -3},
    {0x79, 0x2C, -10},
    {0x79, 0x2E, -10},
    {0x79, 0x61, -2},
    {0x79, 0x65, -2},
    {0x79, 0x6F, -2},
    {0x7A, 0x65, -1},
    {0x7A, 0x6F, -1},
    {0x91, 0x91, -5},
    {0x92, 0x20, -7},
    {0x92, 0x64, -5},
    {0x92, 0x72, -5},
    {0x92, 0x73, -5},
    {0x92, 0x92, -5},
    {0x94, 0x20, -4},
};

// Both Helvetica styles count as Helvetica here, so bold text is measured with the same widths and
// kerning as the regular style; every other font takes the Courier branches.
bool isHelvetica(PdfFont font)
{
    return font == PdfFont::Helvetica || font == PdfFont::HelveticaBold;
}

// WinAnsi codes 0x80 to 0x9F by the character they stand for; 0 where the code is unused.
constexpr char16_t winAnsiHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Maps one code point to its WinAnsi byte, or to -1 when the encoding has no slot for it. Code
// points below 0x80 and from 0xA0 to 0xFF keep their value; the others are looked up in
// winAnsiHigh.
int winAnsiCode(char32_t c)
{
    // Line breaks stay for the wrapping; every other control character (a tab included) is drawn
    // and measured as a space, since the standard fonts have no glyph for it.
    if (c == U'\n' || c == U'\r')
        return int(c);
    if (c < 0x20 || c == 0x7F)
        return ' ';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // A match at index i gives code 0x80 + i, so the entry at index 3 yields 0x83. Zero entries
    // mark unused slots and are skipped. Code points 0x80 to 0x9F match no entry and end at -1.
    for (int i = 0; i < 32; ++i) {
        if (winAnsiHigh[i] && winAnsiHigh[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

// The return after the switch covers a value outside the enumerators, which falls back to plain
// Courier.
const char *pdfFontName(PdfFont font)
{
    switch (font) {
    case PdfFont::Courier:
        return "Courier";
    case PdfFont::CourierBold:
        return "Courier-Bold";
    case PdfFont::CourierOblique:
        return "Courier-Oblique";
    case PdfFont::Helvetica:
        return "Helvetica";
    case PdfFont::HelveticaBold:
        return "Helvetica-Bold";
    }
    return "Courier";
}

// The reserve counts UTF-16 units and is only a first guess. A surrogate pair yields one code
// point, and a decomposition may yield several bytes: the ligature U+FB01 becomes f and i under
// NFKD, two bytes.
QByteArray toWinAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        const int code = winAnsiCode(char32_t(c));
        if (code >= 0) {
            out.append(char(code));
            continue;
        }
        // Letters with accents the encoding lacks keep their base letters.
        const char32_t single = char32_t(c);
        // NFKD splits a precomposed letter into its base and its combining marks, so U+0107
        // becomes c followed by U+0301. The mark, of category Mark_NonSpacing, is dropped below
        // and only c is written.
        const QString decomposed = QString::fromUcs4(&single, 1).normalized(QString::NormalizationForm_KD);
        QByteArray base;
        for (uint d : decomposed.toUcs4()) {
            if (QChar::category(char32_t(d)) == QChar::Mark_NonSpacing)
                continue;
            const int baseCode = winAnsiCode(char32_t(d));
            // One base character without a WinAnsi code spoils the whole decomposition, so the
            // character becomes a single '?' rather than a partial spelling.
            if (baseCode < 0) {
                base.clear();
                break;
            }
            base.append(char(baseCode));
        }
        // An empty base also ends as '?', as for a lone combining mark: it decomposes to itself
        // and is skipped as a mark.
        out.append(base.isEmpty() ? QByteArray("?") : base);
    }
    return out;
}

// Courier has one width, so every code, glyph or not, measures 60. For Helvetica the code indexes
// the 256-entry table directly, and an unsigned char cannot leave that range.
int charWidth(PdfFont font, unsigned char code)
{
    if (!isHelvetica(font))
        return 60;
    const int width = helveticaWidths[code];
    // Codes marked -1 in the table measure 53 instead of a negative width.
    return width < 0 ? 53 : width;
}

// Binary search over helveticaKerning, which finds pairs only while the table stays sorted by left
// code, then right code; a new entry must go in its sorted place. Pairs absent from the table, and
// every Courier pair, give 0.
int kerning(PdfFont font, unsigned char left, unsigned char right)
{
    if (!isHelvetica(font))
        return 0;
    const auto *begin = std::begin(helveticaKerning);
    const auto *end = std::end(helveticaKerning);
    const auto *found = std::lower_bound(begin, end, std::pair{left, right}, [](const KerningPair &pair, const auto &key) {
        // Orders first by left code and then, for equal left codes, by right code, matching the
        // table's sort, so lower_bound lands on the first entry not below (left, right).
        return pair.left != key.first ? pair.left < key.first : pair.right < key.second;
    });
    // lower_bound only gives a position; the exact match is checked here, or the neighbour it
    // lands on would be taken for the pair.
    if (found != end && found->left == left && found->right == right)
        return found->amount;
    return 0;
}

// Adds each byte's width and, when kerned, the adjustment between it and the byte before, since
// the first byte has no left neighbour. A run of n bytes adds n widths and n - 1 kerning values.
// Three bytes in Courier measure 3 × 60 = 180 with or without kerning, since Courier pairs give 0.
// An empty run measures 0.
int textWidth(PdfFont font, QByteArrayView text, bool kerned)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        width += charWidth(font, code);
        if (kerned && i > 0)
            width += kerning(font, static_cast<unsigned char>(text[i - 1]), code);
    }
    return width;
}

} // namespace rq::exporting

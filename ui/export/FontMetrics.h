#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rq::exporting {

// The standard PDF fonts the export draws with.
enum class PdfFont { Courier, CourierBold, CourierOblique, Helvetica, HelveticaBold };

// The base font name written into the PDF ("Courier-Bold" ...).
const char *pdfFontName(PdfFont font);

// Text in the fonts' WinAnsi encoding, one byte a character. A character the encoding lacks is
// written by its accent-free base letters when it has them (e.g. "ő" as "o"), otherwise as "?";
// a tab or another control character becomes one space, since the standard fonts have no glyph
// for it. Line breaks stay.
QByteArray toWinAnsi(const QString &text);

// Width of one WinAnsi character in hundredths of an em: 60 for every Courier style; for
// Helvetica the standard metrics at a hundredth of an em, 53 for a code without a glyph.
int charWidth(PdfFont font, unsigned char code);
// Kerning between two neighbouring characters of a word, in hundredths of an em (Helvetica only).
int kerning(PdfFont font, unsigned char left, unsigned char right);

// Width of a run in hundredths of an em; `kerned` adds the kerning pairs between neighbours.
int textWidth(PdfFont font, QByteArrayView text, bool kerned);

} // namespace rq::exporting

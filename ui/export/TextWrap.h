#pragma once

#include "ui/export/FontMetrics.h"

#include <QByteArray>

#include <vector>

namespace rq::exporting {

// Breaks WinAnsi text into the lines that fit `widthInches` in `font` at `fontSize` points:
// paragraphs at every line feed (CR LF counts as one), words at every single space, lines filled
// greedily, and a word wider than the limit cut without a hyphen. Sums are exact, so a line that
// fills the limit exactly stays whole.
std::vector<QByteArray> wrapText(const QByteArray &text, double widthInches, PdfFont font, double fontSize);

} // namespace rq::exporting

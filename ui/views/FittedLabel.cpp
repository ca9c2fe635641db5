/*
 * Draws a label's plain text at the largest pixel size, down to a floor, at which it fits the
 * contents width, and breaks any text still too wide into lines one character at a time. fitTo
 * works out the font and the lines for a given width. paintEvent, heightForWidth and the two
 * accessors all call it with the width they use, so what is drawn and what the layout reserves
 * agree. sizeHint reports the unshrunk one-line size, while the Ignored horizontal policy lets
 * layouts make the label narrower than that.
 */
#include "ui/views/FittedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace rq::views {

namespace {

// The size in pixels: the font's pixel size when one is set, otherwise its line height divided by
// 1.2, so a 24-pixel line height gives 20.
int fontPixels(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(QFontMetricsF(font).height() / 1.2));
}

} // namespace

FittedLabel::FittedLabel(int smallestPixels, QWidget *parent) : QLabel(parent), m_smallest(smallestPixels)
{
    // With an Ignored width the label takes whatever width the layout gives and fitTo shrinks the
    // text to it; height-for-width makes the layout ask heightForWidth for the height that width
    // needs.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Plain text, so the characters measured in fitTo are the characters drawn.
    setTextFormat(Qt::PlainText);
}

FittedLabel::Fit FittedLabel::fitTo(int width) const
{
    Fit fit{font(), {}};
    const QString shown = text();
    // A zero or negative width counts as one pixel, which keeps the division below defined.
    const qreal room = std::max(1, width);
    const qreal natural = QFontMetricsF(fit.font).horizontalAdvance(shown);
    if (natural > room) {
        // Text widths scale with the size; a pixel less is taken until it really fits.
        int pixels = std::max(m_smallest, int(std::floor(fontPixels(fit.font) * room / natural)));
        fit.font.setPixelSize(pixels);
        while (pixels > m_smallest && QFontMetricsF(fit.font).horizontalAdvance(shown) > room)
            fit.font.setPixelSize(--pixels);
    }
    // At the smallest size a text still too wide goes on over as many lines as it needs.
    const QFontMetricsF metrics(fit.font);
    QString line;
    // Greedy breaking: a character that would push the current line past the room starts a new
    // line, but a line always keeps its first character, so a character wider than the room still
    // sits alone on a line.
    for (QChar c : shown) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > room) {
            fit.lines << line;
            line.clear();
        }
        line += c;
    }
    // The last line is always added, even an empty one for empty text, so lines is never empty.
    fit.lines << line;
    return fit;
}

QFont FittedLabel::fittedFont() const
{
    return fitTo(contentsRect().width()).font;
}

QStringList FittedLabel::fittedLines() const
{
    return fitTo(contentsRect().width()).lines;
}

QSize FittedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return QSize(metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
                 metrics.height() + margins.top() + margins.bottom());
}

QSize FittedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(QFontMetrics(font()).averageCharWidth() + margins.left() + margins.right(),
                 sizeHint().height());
}

int FittedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const Fit fit = fitTo(width - margins.left() - margins.right());
    // Never lower than the full-size line, so a shrunk value keeps its card's height.
    const int lines = int(std::ceil(QFontMetricsF(fit.font).lineSpacing() * fit.lines.size()));
    return std::max(QFontMetrics(font()).height(), lines) + margins.top() + margins.bottom();
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const Fit fit = fitTo(area.width());
    painter.setFont(fit.font);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(fit.font);
    const qreal block = metrics.lineSpacing() * fit.lines.size();
    // The lines are centred vertically as a block; a block taller than the area starts at its top
    // rather than above it.
    qreal y = area.top() + std::max<qreal>(0, (area.height() - block) / 2);
    for (const QString &line : fit.lines) {
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

void FittedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font changes the size hint and the heights, so the layout is told to ask again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace rq::views

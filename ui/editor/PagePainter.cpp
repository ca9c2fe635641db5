#include "ui/editor/PagePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace rq::editor {

namespace {

// Three box blurs in a row come close to the Gaussian blur of a CSS shadow; a blur radius of 48 px
// is a standard deviation of 24 px. A blurred rectangle is the product of its blurred width and
// its blurred height, so the blur is worked out along one line each way.
std::vector<float> blurredProfile(int length, int pad, int radius)
{
    std::vector<float> profile(size_t(length), 0.0f);
    std::fill(profile.begin() + pad, profile.end() - pad, 1.0f);
    std::vector<float> tmp(profile.size());
    const float scale = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        float sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += profile[size_t(std::clamp(x, 0, length - 1))];
        for (int x = 0; x < length; ++x) {
            tmp[size_t(x)] = sum * scale;
            sum += profile[size_t(std::min(x + radius + 1, length - 1))] - profile[size_t(std::max(x - radius, 0))];
        }
        profile.swap(tmp);
    }
    return profile;
}

} // namespace

const QImage &PagePainter::shadowFor(const PageGeometry &geometry)
{
    const QSizeF pageSize(geometry.pageWidth, geometry.pageHeight);
    if (!m_shadow.isNull() && m_shadowPageSize == pageSize)
        return m_shadow;
    // The title page and the script's pages share a sheet size: the blur is worked out once for
    // every painter (they all paint on the interface thread).
    static QImage shared;
    static QSizeF sharedPageSize;
    if (!shared.isNull() && sharedPageSize == pageSize) {
        m_shadow = shared;
        m_shadowPageSize = pageSize;
        return m_shadow;
    }
    const int pad = int(shadowBlur);
    const int width = int(std::ceil(pageSize.width())) + 2 * pad;
    const int height = int(std::ceil(pageSize.height())) + 2 * pad;
    const std::vector<float> across = blurredProfile(width, pad, 8);
    const std::vector<float> down = blurredProfile(height, pad, 8);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Down the length of the sheet the rows are alike: each is the one above it again.
        if (y > 0 && down[size_t(y)] == down[size_t(y - 1)]) {
            std::memcpy(line, image.constScanLine(y - 1), size_t(width) * sizeof(QRgb));
            continue;
        }
        const float row = down[size_t(y)] * 0.15f * 255.0f;
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, int(across[size_t(x)] * row + 0.5f));
    }
    m_shadow = std::move(image);
    m_shadowPageSize = pageSize;
    shared = m_shadow;
    sharedPageSize = pageSize;
    return m_shadow;
}

void PagePainter::paintSheet(QPainter &painter, const QPointF &topLeft, const PageGeometry &geometry,
                             const QColor &sheet)
{
    const QImage &shadow = shadowFor(geometry);
    const QPointF origin = topLeft + QPointF(-shadowBlur, -shadowBlur + shadowOffsetY);
    if (sheet.alpha() != 255) {
        painter.drawImage(origin, shadow);
    } else {
        // An opaque sheet hides the shadow under it but for its rounded corners: only the frame
        // around the sheet, reaching under its corners, is blended.
        const double top = shadowBlur - shadowOffsetY;
        const QRect hidden = QRectF(shadowBlur, top, geometry.pageWidth, geometry.pageHeight)
                                 .adjusted(sheetRadius, sheetRadius, -sheetRadius, -sheetRadius)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        const QRect whole(QPoint(0, 0), shadow.size());
        const QRect bands[] = {QRect(0, 0, whole.width(), hidden.top()),
                               QRect(QPoint(0, hidden.bottom() + 1), whole.bottomRight()),
                               QRect(QPoint(0, hidden.top()), QPoint(hidden.left() - 1, hidden.bottom())),
                               QRect(QPoint(hidden.right() + 1, hidden.top()), QPoint(whole.right(), hidden.bottom()))};
        for (const QRect &band : bands)
            painter.drawImage(origin + band.topLeft(), shadow, band);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheet);
    painter.drawRoundedRect(QRectF(topLeft, QSizeF(geometry.pageWidth, geometry.pageHeight)), sheetRadius, sheetRadius);
    painter.restore();
}

void PagePainter::paint(QPainter &painter, const QRectF &exposed, int pageCount, const PageGeometry &geometry,
                        const Style &style)
{
    const QImage &shadow = shadowFor(geometry);
    const double reach = shadowBlur + shadowOffsetY;
    const int first = std::max(0, int(std::floor((exposed.top() - reach) / geometry.pitch())));
    const int last = std::min(pageCount - 1, int(std::floor((exposed.bottom() + reach) / geometry.pitch())));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // All shadows first: a shadow never lies over the neighbouring sheet. Under an opaque sheet
    // the shadow is hidden, so only the bands around the sheet that lie in the exposed area are
    // drawn: a keystroke's paint then blends a few strips instead of whole pages.
    const bool opaqueSheet = style.sheet.alpha() == 255;
    const double top = shadowBlur - shadowOffsetY;
    const QRectF hidden(shadowBlur, top, geometry.pageWidth, geometry.pageHeight);
    const QRectF whole(QPointF(0, 0), QSizeF(shadow.size()));
    const QRectF bands[] = {
        QRectF(0, 0, whole.width(), hidden.top()),
        QRectF(0, hidden.bottom(), whole.width(), whole.height() - hidden.bottom()),
        QRectF(0, hidden.top(), hidden.left(), hidden.height()),
        QRectF(hidden.right(), hidden.top(), whole.width() - hidden.right(), hidden.height())};
    for (int page = first; page <= last; ++page) {
        const QPointF origin(-shadowBlur, geometry.pageTop(page) - top);
        if (!opaqueSheet) {
            painter.drawImage(origin, shadow);
            continue;
        }
        for (const QRectF &band : bands) {
            const QRectF target = band.translated(origin).intersected(exposed);
            if (target.isEmpty())
                continue;
            // Whole pixels, so the strip is copied without being scaled.
            const QRect pixels = target.toAlignedRect();
            painter.drawImage(pixels, shadow, pixels.translated(-origin.toPoint()));
        }
    }
    painter.setFont(style.font);
    painter.setPen(style.text);
    for (int page = first; page <= last; ++page) {
        const QRectF sheet(0, geometry.pageTop(page), geometry.pageWidth, geometry.pageHeight);
        painter.fillRect(sheet, style.sheet);
        const QRectF numberLine(geometry.margin, geometry.footerLineTop(page), geometry.textWidth(),
                                geometry.footerLineHeight);
        painter.drawText(numberLine, Qt::AlignRight | Qt::AlignVCenter, QString::number(page + 1));
    }
    painter.restore();
}

} // namespace rq::editor

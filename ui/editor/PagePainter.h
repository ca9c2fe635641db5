#pragma once

#include "ui/editor/PagedLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

namespace rq::editor {

// Paints the page layer: for each page its drop shadow (0 12px 48px, black at 15 %), the sheet in
// the sheet colour and the page number at the right end of the footer line. The gaps are left
// unpainted so the view's background shows between the sheets.
class PagePainter
{
public:
    struct Style
    {
        QColor sheet;
        QColor text;
        QFont font;
    };

    // `exposed` is in the coordinates of the first sheet's top left corner.
    void paint(QPainter &painter, const QRectF &exposed, int pageCount, const PageGeometry &geometry,
               const Style &style);

    // One sheet with its shadow, its top left corner at `topLeft`, nothing on it.
    void paintSheet(QPainter &painter, const QPointF &topLeft, const PageGeometry &geometry, const QColor &sheet);

    // The area a sheet's shadow reaches around it.
    static constexpr double shadowBlur = 48;
    static constexpr double shadowOffsetY = 12;
    // The rounding of a lone sheet's corners.
    static constexpr double sheetRadius = 2;

private:
    const QImage &shadowFor(const PageGeometry &geometry);

    QImage m_shadow;
    QSizeF m_shadowPageSize;
};

} // namespace rq::editor

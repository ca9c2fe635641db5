#include "ui/theme/TickCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace rq::theme {

QRect TickCheckBox::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

void TickCheckBox::paintEvent(QPaintEvent *event)
{
    QCheckBox::paintEvent(event);
    if (checkState() != Qt::Checked)
        return;
    // The tick of a browser's check box: a short stroke down to the lower third, a long one up to
    // the upper right, on a grid of the box's size.
    const QRectF box = indicatorRect();
    const auto at = [&box](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, std::max(1.5, box.width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({at(0.24, 0.52), at(0.42, 0.70), at(0.76, 0.32)}));
}

} // namespace rq::theme

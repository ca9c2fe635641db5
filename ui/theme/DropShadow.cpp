/*
 * Gives a widget a black drop shadow straight below it, replacing any graphics effect it had.
 */
#include "ui/theme/DropShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace rq::theme {

void addDropShadow(QWidget *widget, int offsetY, int blurRadius, int alpha)
{
    // Owned by the widget as its child.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(0, offsetY);
    shadow->setBlurRadius(blurRadius);
    shadow->setColor(QColor(0, 0, 0, alpha));
    widget->setGraphicsEffect(shadow);
}

} // namespace rq::theme

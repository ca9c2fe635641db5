#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace rq::theme {

// A line icon of the embedded set ("icons/<name>.svg") drawn in one colour at `size` logical pixels,
// its strokes `strokeWidth` units wide on the set's 24-unit grid. Rendered once per name, size,
// colour, stroke and pixel ratio; a null pixmap when the icon is not served.
QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0,
                   qreal strokeWidth = 2.0);

} // namespace rq::theme

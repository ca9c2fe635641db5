#pragma once

#include <QColor>
#include <QString>

namespace rq::theme {

// Colours that stay the same in both themes, each written only in FixedColors.cpp. Code takes them
// from these functions; style sheets name them as var(--danger), var(--danger-soft), var(--positive)
// and var(--blue-5), var(--blue-10), var(--blue-30) (the blue of the new-project card and of the
// icon tiles, at 5, 10 and 30 per cent), which resolve as the theme properties do.

// The red of deleting and of an amount below zero.
QColor dangerColor();
// The green of an amount of zero or more.
QColor positiveColor();

// A fixed colour's value by its style-sheet name ("--danger"), in CSS form; an empty text for any
// other name.
QString fixedColorValue(const QString &name);

} // namespace rq::theme

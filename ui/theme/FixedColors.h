#pragma once

#include <QColor>
#include <QString>

namespace rq::theme {

// Colours that stay the same in both themes, each written only in FixedColors.cpp. Code takes them
// from these functions; style sheets name them as var(--danger), var(--danger-soft), var(--positive)
// and var(--blue-5), var(--blue-10), var(--blue-30) (the blue of the new-project card and of the
// icon tiles, at 5, 10 and 30 per cent), var(--signal-red), var(--arrow-grey), var(--on-accent) (with
// var(--on-accent-20) and var(--on-accent-80) at 20 and 80 per cent), var(--ink) (the black of a
// printed page), var(--error-page) and var(--error-text), which resolve as the theme properties do.

// The red of the window's close button under the pointer and of the line under a misspelt word, as
// written in the theme table.
inline constexpr char signalRed[] = "#E81123";

// The red of deleting and of an amount below zero.
QColor dangerColor();
// The green of an amount of zero or more.
QColor positiveColor();

// The line under a misspelt word.
QColor signalRedColor();
// The small triangle at the right end of a drop-down.
QColor arrowGreyColor();

// Text and icons on a button filled with the accent.
QColor onAccentColor();
// The black of a printed page, as the title page shows it on the light theme's white sheet.
QColor inkColor();
// Black at `alpha` (0 to 255): the window dimmed behind a dialog.
QColor shadeColor(int alpha);

// A fixed colour's value by its style-sheet name ("--danger"), in CSS form; an empty text for any
// other name.
QString fixedColorValue(const QString &name);

} // namespace rq::theme

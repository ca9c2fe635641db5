#pragma once

class QWidget;

namespace rq::theme {

// Gives `widget` a black drop shadow `offsetY` px below it, blurred over `blurRadius` px, at
// `alpha` of 255.
void addDropShadow(QWidget *widget, int offsetY, int blurRadius, int alpha);

} // namespace rq::theme

#pragma once

class QWidget;

namespace rq::shell {

// Gives `widget` a black drop shadow `offsetY` px below it, blurred over `blurRadius` px, at
// `alpha` of 255.
void addDropShadow(QWidget *widget, int offsetY, int blurRadius, int alpha);

} // namespace rq::shell

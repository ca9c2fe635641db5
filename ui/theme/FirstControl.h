#pragma once

class QWidget;

namespace rq::theme {

// The control of a view or screen that takes the focus when it is shown: the one named with
// setFirstControl, or else the first control inside it that Tab reaches.
void setFirstControl(QWidget *view, QWidget *control);
QWidget *firstControl(QWidget *view);

// Gives the view's first control the focus; false when the view has none.
bool focusFirstControl(QWidget *view);

} // namespace rq::theme

#pragma once

#include <functional>

class QWidget;

namespace rq::theme {

// Makes a widget that acts on a click (a card, a photo box) a Tab stop that Space and Enter press.
// A click still leaves the focus where it was.
void pressOnKeys(QWidget *widget, std::function<void()> press);

// Lets Enter and Return press the button that holds the keyboard focus, anywhere under `root`, as
// Space already does, for as long as `root` lives. (Outside a dialog window a push button answers
// Space alone.) Check boxes are buttons too: Enter ticks or clears them.
void installKeyboardActivation(QWidget *root);

} // namespace rq::theme

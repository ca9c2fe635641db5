#pragma once

#include <functional>

class QWidget;

namespace rq::shell {

// Builds the whole interface inside the host's frameless main window: the store (settings read from
// the key-value store), the fonts of the embedded table, the stored theme, and the root view with
// its error page. Call once, after the window exists and before it is shown.
void mountInterface(QWidget *window);

// The same in two steps, so the host can create the window's surface between them: this loads the
// store, the start fonts and the theme, which need no widget, and returns the step that builds the
// interface into the window. The returned step is called once.
std::function<void(QWidget *window)> prepareInterface();

} // namespace rq::shell

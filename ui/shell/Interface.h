#pragma once

class QWidget;

namespace rq::shell {

// Builds the whole interface inside the host's frameless main window: the store (settings read from
// the key-value store), the fonts of the embedded table, the stored theme, and the root view with
// its error page. Call once, after the window exists and before it is shown.
void mountInterface(QWidget *window);

} // namespace rq::shell

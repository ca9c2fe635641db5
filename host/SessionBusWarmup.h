#pragma once

namespace rq::host {

// On a Linux desktop the first widget that carries text asks whether assistive technology is
// listening, and Qt answers by connecting to the session bus, blocking the main thread until the
// connection is made or has failed. The connection does not depend on the window, so it is made on a
// pooled thread while the interface loads its store, its fonts and its theme, and the main thread
// finds it ready when the window is created. Call once the application object exists, as early as
// possible; does nothing on platforms without a session bus or without a display of their own
// (offscreen, minimal).
void startSessionBusWarmup();

} // namespace rq::host

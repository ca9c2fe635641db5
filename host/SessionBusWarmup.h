#pragma once

namespace rq::host {

// On a Linux desktop the first widget that carries text asks whether assistive technology is
// listening, and Qt answers by connecting to the session bus, blocking the main thread until the
// connection is made or has failed (without a bus, libdbus first tries to launch one). The connection
// does not depend on the window, so it is made on a pooled thread while the main window is built,
// and the main thread finds it ready. Call once the application object exists; does nothing on
// platforms without a session bus or without a display of their own (offscreen, minimal).
void startSessionBusWarmup();

} // namespace rq::host

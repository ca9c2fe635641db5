#pragma once

#include <functional>

namespace rq::host {

// On a Linux desktop the first widget that carries text asks whether assistive technology is
// listening, and Qt answers by connecting to the session bus, blocking the main thread until the
// connection is made or has failed (without a bus, libdbus first tries to launch one, which forks
// the process, unless SessionBusAddress found that the launch cannot succeed). The connection does
// not depend on the window, so it is made on a pooled thread while the interface loads its store,
// its fonts and its theme, and the main thread finds it ready when the window is created. Call once
// the application object exists, as early as possible; does nothing on platforms without a session
// bus or without a display of their own (offscreen, minimal).
// `afterwards`, when given, runs on the same thread once the attempt is over, when any fork it made
// is done with; not at all where no attempt is made.
void startSessionBusWarmup(std::function<void()> afterwards = {});

} // namespace rq::host

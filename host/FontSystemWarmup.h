#pragma once

namespace rq::host {

// Loading the system's font configuration is the longest single step before the first frame: its
// files are parsed and its caches read before any text can be measured. It does not depend on the
// window system, so it runs on a thread of its own while the context is built and the connection to
// the display and the main window are made. Both calls belong to the main thread; `finish` waits for
// the work, and does nothing where the platform has no such configuration or after the first call.
void startFontSystemWarmup();
void finishFontSystemWarmup();

} // namespace rq::host

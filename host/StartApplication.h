#pragma once

namespace rq::host {

// Starts the program: registers the extensions and the command handler, builds the application
// context on its own thread, opens the main window and runs the event loop. Ends the process with
// exit code 101 when start-up fails; returns the event loop's code otherwise.
int start_application(int argc, char **argv);

} // namespace rq::host

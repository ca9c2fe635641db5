#pragma once

#include "host/Extension.h"

#include <QStringList>

namespace rq::host {

// Keeps the process's arguments exactly as it received them; call before QApplication removes its own.
void setLaunchArguments(int argc, char **argv);
void setLaunchArguments(QStringList arguments);
QStringList launchArguments();

// The program's own commands: answers `get_launch_args` and reports whether it knew the name. An
// unknown request is left unanswered for the bridge to refuse.
bool handle_command(const platform::BridgeRequest &request, const Responder &respond);

} // namespace rq::host

#pragma once

#include "host/Extension.h"

#include <QDir>
#include <QStringList>

namespace rq::host {

// A project path given relative to the working folder names a file there; the interface, which has no
// working folder, gets it joined to that folder as typed (its "." and ".." steps kept). Every other
// argument stays as it came.
QStringList withAbsoluteProjectPaths(QStringList arguments, const QDir &workingFolder);

// Keeps the process's arguments for `get_launch_args`, each as it came but for relative project paths,
// which are made absolute against the working folder at start.
void setLaunchArguments(int argc, char **argv);
void setLaunchArguments(QStringList arguments);
QStringList launchArguments();

// The program's own commands: answers `get_launch_args` and reports whether it knew the name. An
// unknown request is left unanswered for the bridge to refuse.
bool handle_command(const platform::BridgeRequest &request, const Responder &respond);

} // namespace rq::host

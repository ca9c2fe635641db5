#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace rq::host {

// Where libdbus finds the session bus when the environment names none: the user bus's socket in the
// runtime folder, and failing that a bus it launches through `dbus-launch`. Without that program the
// launch cannot succeed, yet libdbus still forks the process to try it, and on some virtual machines
// that fork slows every thread of the starting program for about ten milliseconds.

// What the choice below reads from the environment, and how it asks after a file.
struct SessionBusSurroundings
{
    std::optional<QByteArray> busAddress; // DBUS_SESSION_BUS_ADDRESS, when set at all
    std::optional<QByteArray> display;    // DISPLAY: libdbus only tries the launch on an X display
    std::optional<QByteArray> runtimeDir; // XDG_RUNTIME_DIR
    std::optional<QByteArray> path;       // PATH
    QByteArray userId;
    std::function<bool(const QByteArray &file)> exists;
};

// The address to name as the session bus's when a launch would be tried and could not succeed: the
// user bus's socket, which does not exist, so the connection fails at once and a bus started there
// later is still found, as libdbus would find it. None wherever a bus can be reached or launched.
std::optional<QByteArray> addressInsteadOfFutileLaunch(const SessionBusSurroundings &surroundings);

// Names that address in this process's environment where it applies. Linux only; call first thing,
// while the process has one thread.
void avoidFutileSessionBusLaunch();

} // namespace rq::host

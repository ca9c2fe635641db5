/*
 * Decides whether to give the session bus an explicit address pointing at the user's bus socket,
 * rather than leave it unset. It does so only when no bus address is set, a display is set, the
 * socket file does not exist, and no launcher program is found in the listed folders or the search
 * path. The decision reads only SessionBusSurroundings. avoidFutileSessionBusLaunch fills that
 * from the real environment on Linux and sets the variable.
 */
#include "host/SessionBusAddress.h"

#include <QList>
#include <QtGlobal>

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rq::host {

namespace {

constexpr const char *launcherName = "dbus-launch";
// The folders libdbus may have been built to run the launcher from, before it searches the PATH.
constexpr const char *launcherFolders[] = {"/usr/bin", "/bin", "/usr/local/bin"};
// What the C library searches when PATH is not set.
constexpr const char *defaultSearchPath = "/bin:/usr/bin";

QByteArray userBusSocket(const SessionBusSurroundings &surroundings)
{
    // Example: with XDG_RUNTIME_DIR unset or empty and user id 1000, the socket is
    // /run/user/1000/bus.
    const QByteArray folder = surroundings.runtimeDir && !surroundings.runtimeDir->isEmpty()
        ? *surroundings.runtimeDir
        : QByteArray("/run/user/") + surroundings.userId;
    return folder + "/bus";
}

bool launcherFound(const SessionBusSurroundings &surroundings)
{
    for (const char *folder : launcherFolders) {
        if (surroundings.exists(QByteArray(folder) + '/' + launcherName))
            return true;
    }
    const QByteArray searched = surroundings.path ? *surroundings.path : QByteArray(defaultSearchPath);
    // Example: a PATH of "/opt/x::/usr/bin" checks /opt/x, then the working folder, then /usr/bin.
    for (const QByteArray &folder : searched.split(':')) {
        // An empty entry is the working folder.
        const QByteArray inFolder = folder.isEmpty() ? QByteArray(".") : folder;
        if (surroundings.exists(inFolder + '/' + launcherName))
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> addressInsteadOfFutileLaunch(const SessionBusSurroundings &surroundings)
{
    // Any bus address that is set, even an empty one, is left alone; a missing or empty DISPLAY
    // also ends the check.
    if (surroundings.busAddress || !surroundings.display || surroundings.display->isEmpty())
        return std::nullopt;
    const QByteArray socket = userBusSocket(surroundings);
    if (surroundings.exists(socket) || launcherFound(surroundings))
        return std::nullopt;
    return QByteArray("unix:path=") + socket;
}

void avoidFutileSessionBusLaunch()
{
#ifdef Q_OS_LINUX
    const auto variable = [](const char *name) -> std::optional<QByteArray> {
        if (const char *value = std::getenv(name))
            return QByteArray(value);
        return std::nullopt;
    };
    SessionBusSurroundings surroundings;
    surroundings.busAddress = variable("DBUS_SESSION_BUS_ADDRESS");
    surroundings.display = variable("DISPLAY");
    surroundings.runtimeDir = variable("XDG_RUNTIME_DIR");
    surroundings.path = variable("PATH");
    surroundings.userId = QByteArray::number(static_cast<qulonglong>(getuid()));
    surroundings.exists = [](const QByteArray &file) {
        struct stat status;
        return ::stat(file.constData(), &status) == 0;
    };
    // The last argument 0 keeps any value already in the environment instead of overwriting it.
    if (const std::optional<QByteArray> address = addressInsteadOfFutileLaunch(surroundings))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->constData(), 0);
#endif
}

} // namespace rq::host

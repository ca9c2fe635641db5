// The session bus address named where libdbus's launch of a bus could not succeed, and left alone
// wherever a bus can be reached or launched.
#include "host/SessionBusAddress.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using rq::host::addressInsteadOfFutileLaunch;
using rq::host::SessionBusSurroundings;

// An X session with a runtime folder and a PATH, in which no bus and no launcher exist.
SessionBusSurroundings busless(const std::set<std::string> &files = {})
{
    SessionBusSurroundings surroundings;
    surroundings.display = QByteArray(":0");
    surroundings.runtimeDir = QByteArray("/run/user/1000");
    surroundings.path = QByteArray("/home/u/bin:/usr/local/bin:/usr/bin");
    surroundings.userId = "1000";
    surroundings.exists = [files](const QByteArray &file) { return files.count(file.toStdString()) > 0; };
    return surroundings;
}

TEST(SessionBusAddress, NamesTheUserBusSocketWhereNoBusCanBeLaunched)
{
    EXPECT_EQ(addressInsteadOfFutileLaunch(busless()), QByteArray("unix:path=/run/user/1000/bus"));

    SessionBusSurroundings noRuntimeFolder = busless();
    noRuntimeFolder.runtimeDir.reset();
    noRuntimeFolder.path.reset(); // the C library's own search path, with no launcher in it either
    EXPECT_EQ(addressInsteadOfFutileLaunch(noRuntimeFolder), QByteArray("unix:path=/run/user/1000/bus"));
}

TEST(SessionBusAddress, LeavesTheEnvironmentAloneWhereABusCanBeReachedOrLaunched)
{
    struct Case
    {
        const char *what;
        SessionBusSurroundings surroundings;
    };
    SessionBusSurroundings named = busless();
    named.busAddress = QByteArray("unix:path=/tmp/bus");
    SessionBusSurroundings namedEmpty = busless();
    namedEmpty.busAddress = QByteArray();
    SessionBusSurroundings noDisplay = busless();
    noDisplay.display.reset();
    SessionBusSurroundings emptyDisplay = busless();
    emptyDisplay.display = QByteArray();
    SessionBusSurroundings inWorkingFolder = busless({"./dbus-launch"});
    inWorkingFolder.path = QByteArray("/usr/bin::/bin");
    SessionBusSurroundings userBusWithoutRuntimeFolder = busless({"/run/user/1000/bus"});
    userBusWithoutRuntimeFolder.runtimeDir.reset();

    const Case cases[] = {
        {"an address is named", named},
        {"an empty address is named", namedEmpty},
        {"no X display, where libdbus launches nothing", noDisplay},
        {"an empty X display", emptyDisplay},
        {"the user bus's socket exists", busless({"/run/user/1000/bus"})},
        {"the socket exists with no runtime folder named", userBusWithoutRuntimeFolder},
        {"the launcher is in libdbus's folder", busless({"/usr/bin/dbus-launch"})},
        {"the launcher is in /bin", busless({"/bin/dbus-launch"})},
        {"the launcher is on the PATH", busless({"/home/u/bin/dbus-launch"})},
        {"the launcher is in the working folder, an empty PATH entry", inWorkingFolder},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addressInsteadOfFutileLaunch(c.surroundings), std::nullopt) << c.what;
}

} // namespace

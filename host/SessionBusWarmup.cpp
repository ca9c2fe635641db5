#include "host/SessionBusWarmup.h"

#include <QGuiApplication>
#include <QThreadPool>

#ifdef RQ_HAS_SESSION_BUS
#include <QDBusConnection>
#endif

namespace rq::host {

void startSessionBusWarmup()
{
#ifdef RQ_HAS_SESSION_BUS
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return;
    // The global pool is waited for when the application object goes, so the work never outlives it.
    QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
#endif
}

} // namespace rq::host

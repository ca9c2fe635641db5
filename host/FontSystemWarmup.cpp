#include "host/FontSystemWarmup.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#define RQ_HAS_FONTCONFIG 1
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

namespace rq::host {

namespace {

std::thread &warmup()
{
    static std::thread thread;
    return thread;
}

} // namespace

void startFontSystemWarmup()
{
#ifdef RQ_HAS_FONTCONFIG
    if (warmup().joinable())
        return;
    try {
        // The font database takes this configuration as its own when it is first used.
        warmup() = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // Without the thread the font database loads the configuration itself when it needs it.
    }
#endif
}

void finishFontSystemWarmup()
{
    if (warmup().joinable())
        warmup().join();
}

} // namespace rq::host

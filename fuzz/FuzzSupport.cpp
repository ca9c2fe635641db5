#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>

namespace {

// The readers log what they refuse; a fuzzer feeds them refusals by the million.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Image plugins (GIF, WebP, the JPEG writer) are found through the application's library paths.
    static int appArgc = 1;
    static char name[] = "reelquill-fuzz";
    static char *appArgv[] = {name, nullptr};
    static QCoreApplication app(appArgc, appArgv);
    if (!qEnvironmentVariableIsSet("RQ_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietMessages);
    return 0;
}

#include "host/ApplicationBuilder.h"

#include "host/AppCommands.h"
#include "host/DragRegionFilter.h"
#include "host/FontSystemWarmup.h"
#include "host/HostWindow.h"
#include "host/SessionBusWarmup.h"
#include "host/WindowCommands.h"
#include "host/context/EmbeddedAssetSource.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace rq::host {

namespace {

// How long a closed window waits for file work still running on the host's threads.
constexpr int backgroundWorkGraceMsecs = 1000;

// Closing the window ends the process. Work that is still running after a short grace (a read from
// a device that does not answer, a file on a stalled network share) goes with the process instead of
// holding it: the process ends here, without the teardown that would wait for that work. A write cut
// short this way leaves the old file whole.
void endWithoutWaitingForStuckWork(HostBridge &bridge, int exitCode)
{
    if (bridge.finishBackgroundWork(backgroundWorkGraceMsecs))
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace

ApplicationBuilder ApplicationBuilder::createDefault()
{
    ApplicationBuilder builder;
    // The default handler knows no command of its own.
    builder.m_handler = [](const platform::BridgeRequest &, const Responder &) { return false; };
    return builder;
}

ApplicationBuilder &ApplicationBuilder::addExtension(std::unique_ptr<Extension> extension)
{
    m_extensions.push_back(std::move(extension));
    return *this;
}

ApplicationBuilder &ApplicationBuilder::setCommandHandler(CommandHandler handler)
{
    m_handler = std::move(handler);
    return *this;
}

ApplicationBuilder &ApplicationBuilder::setInterfaceMount(PrepareMount prepare)
{
    m_prepareMount = std::move(prepare);
    return *this;
}

std::variant<int, QString> ApplicationBuilder::buildAndRun(const ContextSource &awaitContext, int &argc, char **argv)
{
    QApplication app(argc, argv);
    startSessionBusWarmup();
    context::ApplicationContext context = awaitContext();
    QApplication::setApplicationName(context.configuration.productName);
    QApplication::setApplicationVersion(context.configuration.version);
    QApplication::setOrganizationName(context.configuration.productName);
    QApplication::setOrganizationDomain(QStringLiteral("reelquill.com"));
    QApplication::setDesktopFileName(context.configuration.identifier);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(windowIconImage(context.windowIcon))));

    m_extensions.push_back(std::make_unique<WindowCommands>());
    m_extensions.push_back(std::make_unique<AppCommands>(context.configuration));
    HostBridge bridge(context.capabilities, std::move(m_extensions), std::move(m_handler));
    platform::installBridgeTransport(&bridge);
    context::EmbeddedAssetSource assets(context.embedded.table, std::move(context.embedded.servedAhead));
    platform::installAssetSource(&assets);

    DragRegionFilter dragRegion(bridge);
    app.installEventFilter(&dragRegion);

    int exitCode = 0;
    {
        HostWindow window(context);
        bridge.registerWindow(context.configuration.mainWindow.label, &window);
        finishFontSystemWarmup(); // the interface measures text from here on
        const Mount mount = m_prepareMount ? m_prepareMount() : Mount();
        if (mount)
            mount(&window);
        else
            window.showStartPageContent();
        // Installed after the interface, so the report comes as soon as the first frame is out, ahead of
        // the work the interface keeps for after it.
        if (!qEnvironmentVariableIsEmpty("REELQUILL_REPORT_FIRST_PAINT"))
            window.reportFirstPaint();
        window.setAttribute(Qt::WA_QuitOnClose);
        window.show();
        if (context.configuration.mainWindow.focus)
            window.activateWindow();
        if (!window.windowHandle())
            return QStringLiteral("the main window could not be created");
        exitCode = app.exec();
        // Work still in the event queue may refer to the interface; it goes with the window.
        platform::installBridgeTransport(nullptr);
        endWithoutWaitingForStuckWork(bridge, exitCode);
    }
    platform::installAssetSource(nullptr);
    return exitCode;
}

} // namespace rq::host

#pragma once

#include "host/HostBridge.h"
#include "host/context/ApplicationContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace rq::host {

// Collects the extensions and the command handler, then builds the application from the context:
// the bridge, the main window with the interface in it, and the event loop.
class ApplicationBuilder
{
public:
    using Mount = std::function<void(QWidget *window)>;

    static ApplicationBuilder createDefault();

    ApplicationBuilder &addExtension(std::unique_ptr<Extension> extension);
    ApplicationBuilder &setCommandHandler(CommandHandler handler);
    // Puts the interface into the main window; without one, the start page's empty content is shown.
    ApplicationBuilder &setInterfaceMount(Mount mount);

    // Runs until the last window closes and yields the event loop's exit code, or an error text when
    // the application cannot be built. `argc` and `argv` go to QApplication.
    std::variant<int, QString> buildAndRun(context::ApplicationContext context, int &argc, char **argv);

private:
    ApplicationBuilder() = default;

    std::vector<std::unique_ptr<Extension>> m_extensions;
    CommandHandler m_handler;
    Mount m_mount;
};

} // namespace rq::host

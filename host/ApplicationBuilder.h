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
    // Loads what the interface needs before any widget exists and returns the step that builds it.
    using PrepareMount = std::function<Mount()>;
    // Hands over the context, waiting for it if it is still being built.
    using ContextSource = std::function<context::ApplicationContext()>;

    static ApplicationBuilder createDefault();

    ApplicationBuilder &addExtension(std::unique_ptr<Extension> extension);
    ApplicationBuilder &setCommandHandler(CommandHandler handler);
    // Puts the interface into the main window in two steps: `prepare` loads what the interface needs,
    // the step it returns builds it in the window before the window is shown. Without one, the start
    // page's empty content is shown.
    ApplicationBuilder &setInterfaceMount(PrepareMount prepare);

    // Runs until the last window closes and yields the event loop's exit code, or an error text when
    // the application cannot be built. `argc` and `argv` go to QApplication. The context may still be
    // being built: it is asked for once the application object exists, so the two are made side by side.
    std::variant<int, QString> buildAndRun(const ContextSource &awaitContext, int &argc, char **argv);

private:
    ApplicationBuilder() = default;

    std::vector<std::unique_ptr<Extension>> m_extensions;
    CommandHandler m_handler;
    PrepareMount m_prepareMount;
};

} // namespace rq::host

/*
 * Routes each posted bridge request through one Responder. Names without an extension go to the
 * command handler, and only a local origin may call them. Extension operations must pass the
 * capability check, then go to an extension of that name that accepts them. Thrown errors are
 * caught, so the request still gets an answer. The bridge lends its extensions an environment that
 * points at its capabilities, picked-path grants and window registry, and it waits on their
 * background work.
 */
#include "host/HostBridge.h"

#include <QDeadlineTimer>

#include <exception>
#include <new>

namespace rq::host {

HostBridge::HostBridge(const context::CapabilitySet &capabilities, std::vector<std::unique_ptr<Extension>> extensions,
                       CommandHandler handler, QObject *parent)
    : QObject(parent), m_capabilities(capabilities), m_extensions(std::move(extensions)), m_handler(std::move(handler))
{
    m_environment.capabilities = &m_capabilities;
    m_environment.pickedPaths = &m_pickedPaths;
    m_environment.window = [this](const QString &label) { return window(label); };
    // Each extension keeps a pointer to m_environment, which lives inside this bridge.
    for (const auto &extension : m_extensions)
        extension->attach(&m_environment);
}

HostBridge::~HostBridge()
{
    // Extensions finish their work on other threads before the answers' target goes away.
    m_extensions.clear();
}

void HostBridge::post(platform::BridgeRequest request, platform::AnswerCallback settle)
{
    const Responder respond(this, std::move(settle));
    // A request that cannot even be started (no memory for its arguments) is still answered.
    try {
        dispatch(request, respond);
    } catch (const std::bad_alloc &) {
        respond.error(QStringLiteral("Command ") + request.command + QStringLiteral(" failed: out of memory"));
    } catch (const std::exception &error) {
        respond.error(QStringLiteral("Command ") + request.command + QStringLiteral(" failed: ") +
                      QString::fromLocal8Bit(error.what()));
    }
}

bool HostBridge::finishBackgroundWork(int graceMsecs)
{
    QDeadlineTimer deadline(graceMsecs);
    bool finished = true;
    for (const auto &extension : m_extensions)
        finished = extension->waitForBackgroundWork(deadline) && finished;
    return finished;
}

void HostBridge::dispatch(const platform::BridgeRequest &request, const Responder &respond)
{
    const QString extension = context::extensionOfOperation(request.command);

    if (extension.isEmpty()) {
        // The program's own commands carry no capability; only the interface's own content may call them.
        if (request.origin != platform::RequestOrigin::Local) {
            respond.error(QStringLiteral("Command ") + request.command + QStringLiteral(" not allowed by ACL"));
            return;
        }
        // A missing handler and a handler that returns false for an unknown name both end as "not
        // found".
        if (!m_handler || !m_handler(request, respond))
            respond.error(QStringLiteral("Command ") + request.command + QStringLiteral(" not found"));
        return;
    }

    const auto checked = m_capabilities.checkRequest(request.command, request.windowLabel, request.webviewLabel,
                                                     request.origin);
    if (!checked.passed()) {
        respond.error(checked.refusal);
        return;
    }
    for (const auto &candidate : m_extensions) {
        // An extension that returns false lets the search go on to any later extension with the
        // same name. When none accepts, the request is answered as not found.
        if (candidate->name() == extension && candidate->run(request, *checked.value, respond))
            return;
    }
    respond.error(QStringLiteral("Command ") + request.command + QStringLiteral(" not found"));
}

void HostBridge::registerWindow(const QString &label, QWidget *window)
{
    m_windows.insert(label, window);
}

QWidget *HostBridge::window(const QString &label) const
{
    // An unknown label, or a window already destroyed (its QPointer reads null), gives nullptr.
    return m_windows.value(label);
}

QString HostBridge::labelOf(const QWidget *window) const
{
    // Linear scan of the registry; the result is an empty string when the window is not
    // registered.
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it.value() == window)
            return it.key();
    }
    return {};
}

} // namespace rq::host

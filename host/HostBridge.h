#pragma once

#include "host/Extension.h"
#include "host/context/CapabilitySet.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace rq::host {

using CommandHandler = std::function<bool(const platform::BridgeRequest &, const Responder &)>;

// The host side of the bridge. Extension and built-in operations ("plugin:<extension>|<operation>")
// pass the capability check and go to their extension; every other name goes to the command handler.
class HostBridge : public QObject, public platform::BridgeTransport
{
    Q_OBJECT

public:
    HostBridge(const context::CapabilitySet &capabilities, std::vector<std::unique_ptr<Extension>> extensions,
               CommandHandler handler, QObject *parent = nullptr);
    ~HostBridge() override;

    void post(platform::BridgeRequest request, platform::AnswerCallback settle) override;

    // Waits at most `graceMsecs` for the extensions' work on other threads; false when some is still
    // running then.
    bool finishBackgroundWork(int graceMsecs);

    void registerWindow(const QString &label, QWidget *window);
    QWidget *window(const QString &label) const;
    QString labelOf(const QWidget *window) const;
    context::PickedPathGrants &pickedPaths() { return m_pickedPaths; }

private:
    void dispatch(const platform::BridgeRequest &request, const Responder &respond);

    const context::CapabilitySet &m_capabilities;
    context::PickedPathGrants m_pickedPaths;
    HostEnvironment m_environment;
    std::vector<std::unique_ptr<Extension>> m_extensions;
    CommandHandler m_handler;
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace rq::host

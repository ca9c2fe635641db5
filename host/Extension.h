#pragma once

#include "host/context/CapabilitySet.h"
#include "ui/platform/Bridge.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace rq::host {

// Settles one bridge request exactly once. It may be called from any thread; the answer always reaches
// the caller on the GUI thread, on a later turn of the event loop, never inside the call that posted
// the request.
class Responder
{
public:
    Responder(QObject *guiContext, platform::AnswerCallback settle);
    void operator()(platform::BridgeAnswer answer) const;

    void json(core::Value value) const { (*this)(platform::BridgeAnswer::fromJson(std::move(value))); }
    void bytes(QByteArray data) const { (*this)(platform::BridgeAnswer::fromBytes(std::move(data))); }
    void error(QString text) const { (*this)(platform::BridgeAnswer::fromError(std::move(text))); }

private:
    struct State
    {
        QObject *guiContext;
        platform::AnswerCallback settle;
        std::atomic_bool settled = false;
    };
    std::shared_ptr<State> m_state;
};

// What the host lends its extensions: the capability set, the picked paths and the windows by label.
struct HostEnvironment
{
    const context::CapabilitySet *capabilities = nullptr;
    context::PickedPathGrants *pickedPaths = nullptr;
    std::function<QWidget *(const QString &label)> window;
};

// One extension of the window shell (dialogs, file system, opener) or a built-in command set (window).
// Its operations are named "plugin:<name>|<operation>" and reach it only after the capability check.
class Extension
{
public:
    virtual ~Extension() = default;
    virtual QString name() const = 0;
    // Starts a granted operation; false when the extension has no operation of that name.
    virtual bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
                     const Responder &respond) = 0;

    // Waits until the work the extension runs on other threads is done or the deadline passes; true
    // when none is left.
    virtual bool waitForBackgroundWork(QDeadlineTimer deadline)
    {
        Q_UNUSED(deadline)
        return true;
    }

    void attach(const HostEnvironment *environment) { m_environment = environment; }

protected:
    const HostEnvironment &environment() const { return *m_environment; }
    static QString operationOf(const QString &command) { return command.mid(command.indexOf(QLatin1Char('|')) + 1); }

private:
    const HostEnvironment *m_environment = nullptr;
};

} // namespace rq::host

#pragma once

#include "ui/core/Value.h"
#include "ui/store/AppState.h"
#include "ui/store/Selection.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace rq::store {

// Writes the merged global settings to persistent storage; throws on a refused write.
using SettingsWriter = std::function<void(const core::Value &settings)>;

// Takes a failure thrown by a subscriber while it redraws; `context` is the subscriber's context.
using SubscriberFailureHandler = std::function<void(const QObject *context, std::exception_ptr error)>;

// The one application store. Each action builds the next immutable state, installs it and then
// tells the subscribers. Members follow the record of the application state in its order.
class AppStore : public QObject
{
    Q_OBJECT

public:
    AppStore(core::Value initialProject, core::Value initialSettings, SettingsWriter writeSettings,
             QObject *parent = nullptr);

    const AppState &state() const { return *m_state; }
    std::shared_ptr<const AppState> snapshot() const { return m_state; }

    void setCurrentView(const QString &view);
    void setProjectPath(const std::optional<QString> &path);
    void setIsDirty(bool dirty);
    void setProjectData(const core::Value &record);
    void updateProjectData(const core::Value &part);
    void updateMetadata(const core::Value &part);
    // Writes the merged settings first; when the write is refused the exception reaches the caller
    // and the held settings stay as they were.
    void setGlobalSettings(const core::Value &part);
    void updateScriptContent(const core::Value &document);
    void setSettingsOpen(bool open);

    // A subscriber that throws while it redraws goes to this handler, so one failing view never
    // stops the action or the other subscribers. Without a handler the failure reaches the action's
    // caller.
    void setSubscriberFailureHandler(SubscriberFailureHandler handler) { m_subscriberFailure = std::move(handler); }

    // Calls onChange(selection) after an action whenever select(state) is no longer the same
    // selection. The subscription ends with the context object.
    template<typename Select, typename OnChange>
    QMetaObject::Connection subscribe(const QObject *context, Select select, OnChange onChange)
    {
        using Selected = std::decay_t<std::invoke_result_t<Select, const AppState &>>;
        auto last = std::make_shared<Selected>(select(state()));
        return connect(this, &AppStore::stateChanged, context, [this, context, last, select, onChange]() {
            Selected next = select(state());
            if (isSameSelection(*last, next))
                return;
            *last = next;
            if (!m_subscriberFailure) {
                onChange(next);
                return;
            }
            try {
                onChange(next);
            } catch (...) {
                m_subscriberFailure(context, std::current_exception());
            }
        });
    }

Q_SIGNALS:
    void stateChanged();

private:
    template<typename Change>
    void apply(Change change);

    std::shared_ptr<const AppState> m_state;
    SettingsWriter m_writeSettings;
    SubscriberFailureHandler m_subscriberFailure;
};

} // namespace rq::store

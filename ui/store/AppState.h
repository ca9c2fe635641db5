#pragma once

#include "ui/core/Value.h"
#include "ui/store/ViewId.h"

#include <QString>

#include <optional>

namespace rq::store {

// The whole application state. Immutable once installed in the store; actions build the next one.
struct AppState
{
    QString currentView = ViewId::home;
    std::optional<QString> projectPath;
    bool isDirty = false;
    core::Value projectData;
    core::Value globalSettings;
    bool isSettingsOpen = false;
};

} // namespace rq::store

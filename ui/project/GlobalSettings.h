#pragma once

#include "ui/core/Value.h"
#include "ui/platform/KeyValueStore.h"

#include <QString>

#include <memory>

namespace rq::store {
class AppStore;
}

namespace rq::project {

inline const QString globalSettingsKey = QStringLiteral("reelquill_global_settings");
inline const char defaultSettingsText[] =
    "{\"autoSave\":5,\"fontSize\":16,\"theme\":\"light\",\"spellcheck\":true,\"currency\":\"\u20B9\"}";

// The settings object for the store: the stored text parsed, or the default settings text when the
// key is absent, empty, not JSON or not an object.
core::Value loadGlobalSettings(const platform::KeyValueStore &storage);
// Writes the settings as compact JSON; throws platform::StorageError when refused.
void writeGlobalSettings(platform::KeyValueStore &storage, const core::Value &settings);

// The program's store: initial record defaultProjectData, settings loaded from and written to `storage`.
std::unique_ptr<store::AppStore> createAppStore(platform::KeyValueStore &storage);

} // namespace rq::project

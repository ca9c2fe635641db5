#include "ui/project/GlobalSettings.h"

#include "ui/core/Json.h"
#include "ui/platform/PageServices.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

namespace rq::project {

core::Value loadGlobalSettings(const platform::KeyValueStore &storage)
{
    const std::optional<QString> stored = storage.read(globalSettingsKey);
    if (stored && !stored->isEmpty()) {
        // A stored text that is not a settings object would leave every reader guessing; the
        // defaults serve instead, and the broken text stays until the next change replaces it.
        try {
            core::Value settings = core::parseJson(stored->toStdString());
            if (settings.isObject())
                return settings;
            platform::logError(QStringLiteral("Stored settings are not an object; using the defaults"));
        } catch (const core::JsonParseError &error) {
            platform::logError(QStringLiteral("Failed to load settings: ") + QString::fromUtf8(error.what()));
        }
    }
    return core::parseJson(defaultSettingsText);
}

void writeGlobalSettings(platform::KeyValueStore &storage, const core::Value &settings)
{
    storage.write(globalSettingsKey, QString::fromStdString(core::writeJson(settings)));
}

std::unique_ptr<store::AppStore> createAppStore(platform::KeyValueStore &storage)
{
    return std::make_unique<store::AppStore>(defaultProjectData(), loadGlobalSettings(storage),
                                             [&storage](const core::Value &settings) {
                                                 writeGlobalSettings(storage, settings);
                                             });
}

} // namespace rq::project

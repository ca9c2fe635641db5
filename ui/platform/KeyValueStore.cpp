#include "ui/platform/KeyValueStore.h"

#include <QSettings>

namespace rq::platform {

namespace {

class SettingsKeyValueStore final : public KeyValueStore
{
public:
    explicit SettingsKeyValueStore(const QString &iniFilePath)
        : m_settings(iniFilePath.isEmpty()
                         ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                       QStringLiteral("ReelQuill"), QStringLiteral("ReelQuill"))
                         : std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
    {
    }

    std::optional<QString> read(const QString &key) const override
    {
        const QVariant value = m_settings->value(key);
        if (!value.isValid())
            return std::nullopt;
        return value.toString();
    }

    void write(const QString &key, const QString &value) override
    {
        const std::optional<QString> previous = read(key);
        m_settings->setValue(key, value);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError) {
            // Keep what was there before the refused write.
            if (previous)
                m_settings->setValue(key, *previous);
            else
                m_settings->remove(key);
            throw StorageError("The storage refused to save \"" + key.toStdString() + "\"");
        }
    }

private:
    std::unique_ptr<QSettings> m_settings;
};

std::unique_ptr<KeyValueStore> &installedStore()
{
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

} // namespace

std::unique_ptr<KeyValueStore> createSettingsKeyValueStore(const QString &iniFilePath)
{
    return std::make_unique<SettingsKeyValueStore>(iniFilePath);
}

KeyValueStore &keyValueStore()
{
    auto &store = installedStore();
    if (!store)
        store = createSettingsKeyValueStore();
    return *store;
}

void installKeyValueStore(std::unique_ptr<KeyValueStore> store)
{
    installedStore() = std::move(store);
}

} // namespace rq::platform

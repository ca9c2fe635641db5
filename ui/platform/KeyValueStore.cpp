#include "ui/platform/KeyValueStore.h"

#include <QSettings>

namespace rq::platform {

namespace {

// Every read and every write opens the settings afresh. A read then sees what another run of the
// program stored meanwhile instead of a copy taken earlier, and a refused write is judged by itself:
// QSettings keeps the first error it met for as long as the object lives, so a long-lived one
// would report every later write as refused too.
class SettingsKeyValueStore final : public KeyValueStore
{
public:
    explicit SettingsKeyValueStore(const QString &iniFilePath) : m_iniFilePath(iniFilePath) {}

    std::optional<QString> read(const QString &key) const override { return readFrom(*open(), key); }

    void write(const QString &key, const QString &value) override
    {
        const std::unique_ptr<QSettings> settings = open();
        const std::optional<QString> previous = readFrom(*settings, key);
        settings->setValue(key, value);
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            // The change must not reach the storage later with some other write: the value held
            // before goes back in its place.
            if (previous)
                settings->setValue(key, *previous);
            else
                settings->remove(key);
            settings->sync();
            throw StorageError("The storage refused to save \"" + key.toStdString() + "\"");
        }
    }

private:
    std::unique_ptr<QSettings> open() const
    {
        if (m_iniFilePath.isEmpty())
            return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ReelQuill"),
                                               QStringLiteral("ReelQuill"));
        return std::make_unique<QSettings>(m_iniFilePath, QSettings::IniFormat);
    }

    static std::optional<QString> readFrom(const QSettings &settings, const QString &key)
    {
        const QVariant value = settings.value(key);
        if (!value.isValid())
            return std::nullopt;
        return value.toString();
    }

    const QString m_iniFilePath;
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

#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace rq::platform {

// Thrown when the persistent storage refuses a write.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Persistent text values by text key, kept across runs.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;
    // nullopt for an absent key.
    virtual std::optional<QString> read(const QString &key) const = 0;
    // Replaces the value; throws StorageError when the storage refuses.
    virtual void write(const QString &key, const QString &value) = 0;
};

// The user-scope store: QSettings in INI format under organisation and application "ReelQuill".
// A file path gives a store kept in that file instead (tests).
std::unique_ptr<KeyValueStore> createSettingsKeyValueStore(const QString &iniFilePath = {});

// The store the program uses; created on first use unless one was installed.
KeyValueStore &keyValueStore();
void installKeyValueStore(std::unique_ptr<KeyValueStore> store);

} // namespace rq::platform

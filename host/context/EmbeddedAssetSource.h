#pragma once

#include "host/context/EmbeddedFileTable.h"
#include "ui/platform/AssetSource.h"

#include <map>
#include <mutex>

namespace rq::context {

// The interface's view of the embedded files: served by the same rules as the start page, except that a
// path naming no file yields nothing instead of the start page, so a missing icon shows as missing.
// Answers served ahead (`serveAhead`) are handed out once each, on the first fetch of their path;
// fetching is safe from any thread.
class EmbeddedAssetSource : public platform::AssetSource
{
public:
    explicit EmbeddedAssetSource(const EmbeddedFileTable &table, std::map<QString, ServedFile> servedAhead = {})
        : m_table(table), m_servedAhead(std::move(servedAhead))
    {
    }
    std::optional<platform::Asset> fetch(const QString &path) const override;

private:
    std::optional<ServedFile> takeServedAhead(const QString &path) const;

    const EmbeddedFileTable &m_table;
    mutable std::mutex m_lock;
    mutable std::map<QString, ServedFile> m_servedAhead;
};

} // namespace rq::context

#include "host/context/EmbeddedAssetSource.h"

#include <QFontDatabase>

namespace rq::context {

std::optional<ServedFile> EmbeddedAssetSource::takeServedAhead(const QString &path) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_servedAhead.find(path);
    if (found == m_servedAhead.end())
        return std::nullopt;
    ServedFile served = std::move(found->second);
    m_servedAhead.erase(found);
    return served;
}

std::optional<platform::Asset> EmbeddedAssetSource::fetch(const QString &path) const
{
    std::optional<ServedFile> ahead = takeServedAhead(path);
    ServedFile served = ahead ? std::move(*ahead) : serveRequest(m_table, path);
    if (served.status != 200 || served.startPageFallback)
        return std::nullopt;
    return platform::Asset{std::move(served.body), std::move(served.contentType)};
}

int registerEmbeddedFonts(const EmbeddedFileTable &table)
{
    int registered = 0;
    for (const EmbeddedEntry &entry : table.entries()) {
        if (!entry.key.starts_with("/fonts/"))
            continue;
        if (std::optional<QByteArray> bytes = table.getEmbeddedFile(entry.key)) {
            if (QFontDatabase::addApplicationFontFromData(*bytes) >= 0)
                ++registered;
        }
    }
    return registered;
}

} // namespace rq::context

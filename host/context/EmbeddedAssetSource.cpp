#include "host/context/EmbeddedAssetSource.h"

#include <QFontDatabase>

namespace rq::context {

std::optional<platform::Asset> EmbeddedAssetSource::fetch(const QString &path) const
{
    ServedFile served = serveRequest(m_table, path);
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

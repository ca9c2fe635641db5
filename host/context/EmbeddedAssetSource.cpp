/*
 * Hands the interface its files. `fetch` first takes a served-ahead answer for the exact path
 * text, removing it so a later fetch of that path is served afresh through `serveRequest`. Errors
 * and start-page fallbacks come back as nothing.
 */
#include "host/context/EmbeddedAssetSource.h"

namespace rq::context {

std::optional<ServedFile> EmbeddedAssetSource::takeServedAhead(const QString &path) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_servedAhead.find(path);
    if (found == m_servedAhead.end())
        return std::nullopt;
    // Moved out and erased under the lock, so each served-ahead answer is handed out only once.
    ServedFile served = std::move(found->second);
    m_servedAhead.erase(found);
    return served;
}

std::optional<platform::Asset> EmbeddedAssetSource::fetch(const QString &path) const
{
    std::optional<ServedFile> ahead = takeServedAhead(path);
    ServedFile served = ahead ? std::move(*ahead) : serveRequest(m_table, path);
    if (!served.namesFile())
        return std::nullopt;
    return platform::Asset{std::move(served.body), std::move(served.contentType)};
}

} // namespace rq::context

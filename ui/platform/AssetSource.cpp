/*
 * Keeps one installed asset source in a function-local static pointer and forwards each fetch to
 * it; with none installed, or null installed, every fetch yields nullopt.
 */
#include "ui/platform/AssetSource.h"

namespace rq::platform {

namespace {

const AssetSource *&installedSource()
{
    static const AssetSource *source = nullptr;
    return source;
}

} // namespace

void installAssetSource(const AssetSource *source)
{
    installedSource() = source;
}

std::optional<Asset> fetchAsset(const QString &path)
{
    const AssetSource *source = installedSource();
    if (!source)
        return std::nullopt;
    return source->fetch(path);
}

} // namespace rq::platform

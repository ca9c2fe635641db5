#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace rq::platform {

// One of the interface's embedded files as the host serves it.
struct Asset
{
    QByteArray bytes;
    QString contentType;
};

// The host's serving of the embedded interface files (the start page, the style sheet, the logo,
// fonts and icons) by request path, e.g. "index.html" or "fonts/outfit-400.ttf".
class AssetSource
{
public:
    virtual ~AssetSource() = default;
    virtual std::optional<Asset> fetch(const QString &path) const = 0;
};

void installAssetSource(const AssetSource *source);
// nullopt when no source is installed or the path is not served.
std::optional<Asset> fetchAsset(const QString &path);

} // namespace rq::platform

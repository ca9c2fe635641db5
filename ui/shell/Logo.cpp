#include "ui/shell/Logo.h"

#include "ui/platform/AssetSource.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace rq::shell {

namespace {

const QImage &logoImage()
{
    static const QImage image = [] {
        for (const QString &path : {QStringLiteral("assets/logo-CcvQYNzR.png"), QStringLiteral("/assets/logo-CcvQYNzR.png")}) {
            if (const std::optional<platform::Asset> asset = platform::fetchAsset(path))
                return QImage::fromData(asset->bytes, "PNG");
        }
        return QImage();
    }();
    return image;
}

} // namespace

QPixmap logoPixmap(int size, int cornerRadius, qreal devicePixelRatio)
{
    const QImage &image = logoImage();
    if (image.isNull())
        return {};
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), cornerRadius * devicePixelRatio, cornerRadius * devicePixelRatio);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(0, 0, pixels, pixels), image);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace rq::shell

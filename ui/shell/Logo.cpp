/*
 * Renders the logo at a requested size and device-pixel ratio, clipped to a rounded square. The
 * SVG drawing and the fallback PNG image are each fetched from the asset source once, on first
 * use, and kept in function-local statics. logoPixmap renders the drawing when it parses and
 * otherwise scales the image.
 */
#include "ui/shell/Logo.h"

#include "ui/platform/AssetSource.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace rq::shell {

namespace {

// The logo's own drawing, drawn at the size it is shown. Decoding the 1080 x 1080 logo image to show
// it at 16 and 48 pixels took longer than anything else the home screen does.
const QByteArray &logoDrawing()
{
    static const QByteArray drawing = [] {
        const std::optional<platform::Asset> asset = platform::fetchAsset(QStringLiteral("logo.svg"));
        return asset ? asset->bytes : QByteArray();
    }();
    return drawing;
}

const QImage &logoImage()
{
    static const QImage image = [] {
        // The relative path is tried first, then the rooted one. If neither is served, the null
        // image is what stays cached.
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
    // For example, size 48 at ratio 2 gives a 96-pixel square. Setting the ratio on the pixmap at
    // the end lets it lay out at 48 logical pixels again.
    const int pixels = qRound(size * devicePixelRatio);
    QSvgRenderer drawing(logoDrawing());
    if (!drawing.isValid() && logoImage().isNull())
        return {};
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The corner radius is scaled into device pixels as well, so corners keep their logical size.
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), cornerRadius * devicePixelRatio, cornerRadius * devicePixelRatio);
    painter.setClipPath(clip);
    if (drawing.isValid())
        drawing.render(&painter, QRectF(0, 0, pixels, pixels));
    else
        painter.drawImage(QRectF(0, 0, pixels, pixels), logoImage());
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace rq::shell

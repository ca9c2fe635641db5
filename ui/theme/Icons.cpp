/*
 * Turns icon names into coloured pixmaps through one process-wide cache. iconPixmap asks the
 * IconCache singleton, which fetches each SVG source once from the asset source. It keeps every
 * rendered pixmap under a key of name, size, colour, stroke width and pixel ratio. Rendering
 * writes the colour and stroke width into the SVG text before drawing it.
 */
#include "ui/theme/Icons.h"

#include "ui/platform/AssetSource.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace rq::theme {

namespace {

// The icons' drawings as served, and every pixmap drawn from them.
class IconCache
{
public:
    static IconCache &instance()
    {
        static IconCache cache;
        return cache;
    }

    QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio, qreal strokeWidth)
    {
        // The key is name, size, colour, stroke and ratio joined by "|", for example
        // "close|16|<#AARRGGBB>|2|2". Because the colour includes alpha, colours that differ only
        // in alpha get separate entries.
        const QString key = name % QLatin1Char('|') % QString::number(size) % QLatin1Char('|')
                            % color.name(QColor::HexArgb) % QLatin1Char('|') % QString::number(strokeWidth)
                            % QLatin1Char('|') % QString::number(devicePixelRatio);
        if (auto it = m_rendered.constFind(key); it != m_rendered.constEnd())
            return *it;
        const QPixmap drawn = render(source(name), size, color, devicePixelRatio, strokeWidth);
        m_rendered.insert(key, drawn);
        return drawn;
    }

private:
    const QByteArray &source(const QString &name)
    {
        auto found = m_sources.find(name);
        if (found == m_sources.end()) {
            const std::optional<platform::Asset> asset =
                platform::fetchAsset(QStringLiteral("icons/") + name + QStringLiteral(".svg"));
            // A missing asset is stored as an empty array, so it is fetched only once and render
            // returns a null pixmap for it.
            found = m_sources.insert(name, asset ? asset->bytes : QByteArray());
        }
        return *found;
    }

    static QPixmap render(QByteArray svg, int size, const QColor &color, qreal devicePixelRatio, qreal strokeWidth)
    {
        if (svg.isEmpty())
            return {};
        // Only the RGB part goes into the SVG; the alpha is applied below as painter opacity.
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
        if (strokeWidth != 2.0)
            svg.replace(QByteArray("stroke-width=\"2\""),
                        QByteArray("stroke-width=\"").append(QByteArray::number(strokeWidth)).append('"'));
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            return {};
        // The image is drawn in device pixels and then tagged with the ratio. For example, size 16
        // at ratio 1.5 gives a 24-pixel image that shows at 16 logical pixels.
        const int side = qRound(size * devicePixelRatio);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }

    QHash<QString, QByteArray> m_sources;
    QHash<QString, QPixmap> m_rendered;
};

} // namespace

QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio, qreal strokeWidth)
{
    return IconCache::instance().pixmap(name, size, color, devicePixelRatio, strokeWidth);
}

} // namespace rq::theme

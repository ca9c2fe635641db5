/*
 * Renders line icons from embedded SVG files in a chosen colour and builds hover-aware buttons on
 * top of them. iconPixmap fetches the SVG, rewrites its colour and stroke text, rasterises it at
 * the device pixel ratio and memoises the result for that exact set of inputs. buttonIcon pairs
 * two such renderings for the normal and active states. HoverIconButton calls iconPixmap again
 * whenever its colours change or the pointer enters or leaves.
 */
#include "ui/views/ViewIcons.h"

#include "ui/platform/AssetSource.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace rq::views {

QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio, qreal strokeWidth)
{
    // The cache lasts for the whole program and is shared by every caller. A failed fetch or an
    // invalid SVG is stored too, so later calls return the null pixmap without fetching again.
    static QHash<QString, QPixmap> rendered;
    // Every input is part of the key, so a hover colour or a screen with another pixel ratio gets
    // its own entry.
    const QString key = name % QLatin1Char('|') % QString::number(size) % QLatin1Char('|')
                        % color.name(QColor::HexArgb) % QLatin1Char('|') % QString::number(strokeWidth)
                        % QLatin1Char('|') % QString::number(devicePixelRatio);
    if (auto it = rendered.constFind(key); it != rendered.constEnd())
        return *it;

    QPixmap pixmap;
    if (const auto asset = platform::fetchAsset(QStringLiteral("icons/") + name + QStringLiteral(".svg"))) {
        QByteArray svg = asset->bytes;
        // The SVG must paint with currentColor. The colour goes in without alpha, and the alpha is
        // applied later as painter opacity.
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
        // Only the literal text stroke-width="2" is rewritten, so at the default width the bytes
        // are left untouched.
        if (strokeWidth != 2.0)
            svg.replace(QByteArray("stroke-width=\"2\""),
                        QByteArray("stroke-width=\"").append(QByteArray::number(strokeWidth)).append('"'));
        QSvgRenderer renderer(svg);
        if (renderer.isValid()) {
            // Renders in device pixels and then tags the pixmap with the ratio. For example, size
            // 16 at ratio 1.5 gives a 24-pixel square that lays out at 16 logical pixels.
            const int side = qRound(size * devicePixelRatio);
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setOpacity(color.alphaF());
            renderer.render(&painter, QRectF(0, 0, side, side));
            painter.end();
            pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(devicePixelRatio);
        }
    }
    rendered.insert(key, pixmap);
    return pixmap;
}

QIcon buttonIcon(const QString &name, int size, const QColor &color, const QColor &hoverColor, qreal devicePixelRatio)
{
    QIcon icon;
    icon.addPixmap(iconPixmap(name, size, color, devicePixelRatio), QIcon::Normal);
    icon.addPixmap(iconPixmap(name, size, hoverColor, devicePixelRatio), QIcon::Active);
    return icon;
}

HoverIconButton::HoverIconButton(QString icon, int size, QWidget *parent)
    : QPushButton(parent), m_icon(std::move(icon)), m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(size, size));
    setFlat(true);
}

void HoverIconButton::setColors(QColor normal, QColor hover)
{
    m_normal = normal;
    m_hover = hover;
    paintIcon();
}

void HoverIconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    paintIcon();
    QPushButton::enterEvent(event);
}

void HoverIconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    paintIcon();
    QPushButton::leaveEvent(event);
}

void HoverIconButton::paintIcon()
{
    // Reads the widget's current pixel ratio on each repaint, so moving the button to another
    // screen is picked up at its next hover change.
    setIcon(QIcon(iconPixmap(m_icon, m_size, m_hovered ? m_hover : m_normal, devicePixelRatioF())));
}

} // namespace rq::views

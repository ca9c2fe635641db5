/*
 * Renders icons from embedded SVG assets in a chosen colour and keeps two widget types' icons in
 * step with the theme. iconPixmap caches each icon's raw bytes by name on first request, with an
 * empty entry remembering a missing icon. It recolours by replacing currentColor before every
 * render. IconButton and IconLabel keep theme colour names and redraw through refreshIcon at
 * construction and on every themeApplied signal; the button also redraws on hover changes and
 * setIconColors.
 */
#include "ui/shell/ShellIcons.h"

#include "ui/platform/AssetSource.h"
#include "ui/shell/Theme.h"

#include <QEnterEvent>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace rq::shell {

QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    static QHash<QString, QByteArray> sources;
    auto found = sources.find(name);
    if (found == sources.end()) {
        const std::optional<platform::Asset> asset = platform::fetchAsset(QStringLiteral("icons/") + name + QStringLiteral(".svg"));
        // A missing asset is cached as empty bytes, so it is fetched only once per name.
        found = sources.insert(name, asset ? asset->bytes : QByteArray());
    }
    if (found->isEmpty())
        return {};

    QByteArray svg = *found;
    // HexRgb drops the alpha channel. Transparency is therefore applied separately through the
    // painter's opacity.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a colour with alpha 128 draws the whole icon at about 0.5 opacity.
    if (color.alpha() < 255)
        painter.setOpacity(color.alphaF());
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

IconButton::IconButton(const QString &iconName, int iconPixels, const QString &color, const QString &hoverColor,
                       QWidget *parent)
    : QPushButton(parent), m_iconName(iconName), m_iconPixels(iconPixels), m_color(color), m_hoverColor(hoverColor)
{
    setIconSize(QSize(iconPixels, iconPixels));
    setCursor(Qt::PointingHandCursor);
    // The button never takes keyboard focus, so Tab skips it.
    setFocusPolicy(Qt::NoFocus);
    connect(&ThemeSignals::instance(), &ThemeSignals::themeApplied, this, [this] { refreshIcon(); });
    refreshIcon();
}

void IconButton::setIconColors(const QString &color, const QString &hoverColor)
{
    m_color = color;
    m_hoverColor = hoverColor;
    refreshIcon();
}

void IconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    refreshIcon();
    QPushButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    refreshIcon();
    QPushButton::leaveEvent(event);
}

void IconButton::refreshIcon()
{
    // An empty hover colour keeps the normal colour under the pointer. themeValue turns a theme
    // name into a colour string before QColor parses it.
    const QString colour = themeValue(m_hovered && !m_hoverColor.isEmpty() ? m_hoverColor : m_color);
    setIcon(QIcon(iconPixmap(m_iconName, m_iconPixels, QColor(colour), devicePixelRatioF())));
}

IconLabel::IconLabel(const QString &iconName, int iconPixels, const QString &color, QWidget *parent)
    : QLabel(parent), m_iconName(iconName), m_iconPixels(iconPixels), m_color(color)
{
    setFixedSize(iconPixels, iconPixels);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ThemeSignals::instance(), &ThemeSignals::themeApplied, this, [this] { refreshIcon(); });
    refreshIcon();
}

void IconLabel::refreshIcon()
{
    setPixmap(iconPixmap(m_iconName, m_iconPixels, QColor(themeValue(m_color)), devicePixelRatioF()));
}

} // namespace rq::shell

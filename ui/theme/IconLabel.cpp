/*
 * Shows one icon as a fixed square pixmap in a theme colour, drawn again through iconPixmap on
 * every theme change.
 */
#include "ui/theme/IconLabel.h"

#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

namespace rq::theme {

IconLabel::IconLabel(const QString &iconName, int iconPixels, const QString &color, QWidget *parent)
    : QLabel(parent), m_iconName(iconName), m_iconPixels(iconPixels), m_color(color)
{
    setFixedSize(iconPixels, iconPixels);
    // Mouse events pass through to the widget beneath, so the icon never takes a click or a hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ThemeSignals::instance(), &ThemeSignals::themeChanged, this, [this] { refreshIcon(); });
    refreshIcon();
}

void IconLabel::refreshIcon()
{
    setPixmap(iconPixmap(m_iconName, m_iconPixels, themeColor(m_color), devicePixelRatioF()));
}

} // namespace rq::theme

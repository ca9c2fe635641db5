/*
 * A push button with a themed icon, drawn in one of two ways. A styled button gives a recoloured
 * icon pixmap to QPushButton and lets the style draw it. A painted button has a fixed size and
 * draws an optional circle, the icon and an optional label itself, at an opacity that can fade.
 * IconButtonOptions chooses the drawing and the colours at construction. Colours are theme
 * property names resolved through themeColor, so both kinds follow a theme change and switch to
 * the hover colour on enter and back on leave.
 */
#include "ui/theme/IconButton.h"

#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariantAnimation>

#include <algorithm>

namespace rq::theme {

// Options for a button the style draws; every other field keeps its default.
IconButtonOptions IconButtonOptions::styled(const QString &color, const QString &hoverColor)
{
    IconButtonOptions options;
    options.color = color;
    options.hoverColor = hoverColor;
    return options;
}

// Options for a self-painted button of a fixed size.
IconButtonOptions IconButtonOptions::painted(const QString &color, QSize size)
{
    IconButtonOptions options;
    options.drawing = IconButtonDrawing::Painted;
    options.color = color;
    options.size = size;
    return options;
}

// Returns a copy with the flat flag set, so it can follow styled or painted in a chain.
IconButtonOptions IconButtonOptions::flat() const
{
    IconButtonOptions options = *this;
    options.isFlat = true;
    return options;
}

IconButton::IconButton(const QString &iconName, int iconPixels, const IconButtonOptions &options, QWidget *parent)
    : QPushButton(parent), m_iconName(iconName), m_iconPixels(iconPixels), m_drawing(options.drawing),
      m_color(options.color), m_hoverColor(options.hoverColor), m_size(options.size)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(options.focus);
    if (options.isFlat)
        setFlat(true);
    // A painted button resolves its colour at each paint, so a theme change only needs a repaint;
    // a styled one must build its icon pixmap again.
    if (painted()) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(&ThemeSignals::instance(), &ThemeSignals::themeChanged, this, [this] { update(); });
    } else {
        setIconSize(QSize(iconPixels, iconPixels));
        connect(&ThemeSignals::instance(), &ThemeSignals::themeChanged, this, [this] { refreshIcon(); });
        refreshIcon();
    }
}

// A styled button takes the new colours at once. A painted button repaints here only when a hover
// colour is set.
void IconButton::setIconColors(const QString &color, const QString &hoverColor)
{
    m_color = color;
    m_hoverColor = hoverColor;
    refreshIcon();
}

// Only a painted button draws the circle, and once set it stays.
void IconButton::setCircle(const QColor &fill)
{
    m_circle = fill;
    m_hasCircle = true;
    update();
}

// The label's size and weight replace the widget's font, so sizeHint and paintEvent measure the
// label with the same font.
void IconButton::setLabel(const QString &text, int pixelSize, int gap, int weight)
{
    m_label = text;
    m_labelGap = gap;
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    setFont(f);
    updateGeometry();
    update();
}

// Jumps to the opacity at once and stops any fade. m_target is set too, so a later fadeTo to the
// same value does nothing.
void IconButton::setOpacity(qreal opacity)
{
    if (m_fade)
        m_fade->stop();
    m_target = opacity;
    if (!qFuzzyCompare(m_opacity, opacity)) {
        m_opacity = opacity;
        update();
    }
}

void IconButton::fadeTo(qreal opacity, int milliseconds)
{
    // Nothing to do when the button is already heading to this opacity, either fading there or
    // already at it.
    if (qFuzzyCompare(m_target, opacity) && (m_fade || qFuzzyCompare(m_opacity, opacity)))
        return;
    if (m_fade)
        m_fade->stop();
    m_target = opacity;
    // A hidden button or a duration of zero or less jumps straight to the end value.
    if (!isVisible() || milliseconds <= 0) {
        m_opacity = opacity;
        update();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_opacity);
    fade->setEndValue(opacity);
    fade->setDuration(milliseconds);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    m_fade = fade;
    // The animation deletes itself when it ends or when a later call stops it.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize IconButton::sizeHint() const
{
    if (!painted())
        return styledSizeHint();
    if (m_label.isEmpty())
        return m_size;
    // Icon, gap and text sit side by side. For example, a 16 px icon, a 6 px gap and 40 px of text
    // ask for 62 px, as tall as the larger of the fixed height and the font's line.
    const int text = fontMetrics().horizontalAdvance(m_label);
    return QSize(m_iconPixels + m_labelGap + text, std::max(m_size.height(), fontMetrics().height()));
}

// The push button's own hint for an icon without text: the icon's size and the style's frame around
// it. QPushButton measures a stand-in text for such a button as well and then leaves the measure out,
// which would load a font that nothing draws.
QSize IconButton::styledSizeHint() const
{
    // Text, a missing icon or a menu all take QPushButton's own measure.
    if (!text().isEmpty() || icon().isNull() || menu())
        return QPushButton::sizeHint();
    // Polished first, so the style sheet's sizes are in the option.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize contents(option.iconSize.width() + 4, option.iconSize.height());
    option.rect.setSize(contents);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void IconButton::enterEvent(QEnterEvent *event)
{
    // Hovering changes which colour shows; refreshIcon rebuilds or repaints to match.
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

QColor IconButton::shownColor() const
{
    return themeColor(m_hovered && !m_hoverColor.isEmpty() ? m_hoverColor : m_color);
}

void IconButton::refreshIcon()
{
    if (painted()) {
        if (!m_hoverColor.isEmpty())
            update();
        return;
    }
    // The device pixel ratio is passed so the pixmap matches the screen's density.
    setIcon(QIcon(iconPixmap(m_iconName, m_iconPixels, shownColor(), devicePixelRatioF())));
}

bool IconButton::hitButton(const QPoint &pos) const
{
    // A painted button answers over its whole rectangle; the style's bevel does not apply to it.
    return painted() ? rect().contains(pos) : QPushButton::hitButton(pos);
}

void IconButton::paintEvent(QPaintEvent *event)
{
    if (!painted()) {
        // As QPushButton draws itself, less the style's focus frame: the window's focus mark shows it.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state &= ~QStyle::State_HasFocus;
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully faded button draws nothing, not even its circle.
    if (m_opacity <= 0.0)
        return;
    // The opacity applies to the circle, the icon and the label alike.
    painter.setOpacity(m_opacity);
    if (m_hasCircle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_circle);
        painter.drawEllipse(QRectF(rect()));
    }
    const QColor color = shownColor();
    const QPixmap pixmap = iconPixmap(m_iconName, m_iconPixels, color, devicePixelRatioF());
    if (m_label.isEmpty()) {
        // Without a label the icon is centred; for example, a 16 px icon in a 32 px square sits at
        // 8, 8.
        const QRect box((width() - m_iconPixels) / 2, (height() - m_iconPixels) / 2, m_iconPixels, m_iconPixels);
        if (!pixmap.isNull())
            painter.drawPixmap(box, pixmap);
        return;
    }
    // With a label the icon sits at the left edge, centred vertically, and the label fills the
    // rest in the icon's colour.
    const QRect box(0, (height() - m_iconPixels) / 2, m_iconPixels, m_iconPixels);
    if (!pixmap.isNull())
        painter.drawPixmap(box, pixmap);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRect(m_iconPixels + m_labelGap, 0, width() - m_iconPixels - m_labelGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

} // namespace rq::theme

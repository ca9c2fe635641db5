/*
 * Builds a clickable card frame: an icon tile beside a value over a label. A left-button release
 * inside the card runs the click callback, as do the keys handled by pressOnKeys when a callback
 * was given. The icon is drawn in the theme's accent colour and drawn again on every theme change.
 */
#include "ui/views/StatCard.h"

#include "ui/theme/Icons.h"
#include "ui/theme/KeyboardActivation.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace rq::views {

StatCard::StatCard(const QString &icon, const QString &label, double value, std::function<void()> onClick,
                   QWidget *parent)
    : QFrame(parent), m_icon(icon), m_onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("statCard"));
    setAccessibleName(label);
    setProperty("class", QStringLiteral("stat-card"));
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(200);
    // Key activation is wired only when a callback exists; the pointing cursor is set regardless.
    if (m_onClick)
        theme::pressOnKeys(this, [this] { m_onClick(); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    m_iconTile = new QLabel(this);
    m_iconTile->setObjectName(QStringLiteral("statIcon"));
    m_iconTile->setFixedSize(48, 48);
    m_iconTile->setAlignment(Qt::AlignCenter);
    row->addWidget(m_iconTile, 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("statLabel"));
    text->addWidget(m_value);
    text->addWidget(m_label);
    row->addLayout(text, 1);
    // setValue writes to m_value, so it runs only after the labels exist.
    setValue(value);

    auto paintIcon = [this] {
        m_iconTile->setPixmap(theme::iconPixmap(m_icon, 24, theme::themeColors().accent, devicePixelRatioF()));
    };
    paintIcon();
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, paintIcon);
}

void StatCard::setValue(double value)
{
    // Up to 15 significant digits in 'g' form: 3 shows as 3, 2.5 as 2.5, and values of 16 digits
    // or more switch to exponent notation.
    const QString text = QString::number(value, 'g', 15);
    if (m_value->text() != text)
        m_value->setText(text);
}

void StatCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the card, so pressing and dragging off it runs nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
    QFrame::mouseReleaseEvent(event);
}

} // namespace rq::views

#include "ui/theme/FocusMark.h"

#include "ui/platform/ApplicationEventFilter.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace rq::theme {

namespace {

constexpr int ringWidth = 2;
// The ring stands this far outside the control, where its parent leaves room.
constexpr int ringOutset = 2;
// Around a control filled with the accent, the ring stands this much further out.
constexpr int gapWidth = 2;
constexpr qreal ringRadius = 6;

class Ring : public QWidget
{
public:
    qreal radius = ringRadius;
    // Around a control filled with the accent, a band of the colour behind it keeps the accent ring
    // apart from the accent fill; invalid for any other control.
    QColor gap;

    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = ringWidth / 2.0;
        const QRectF outer = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        if (gap.isValid()) {
            painter.setPen(QPen(gap, gapWidth));
            const qreal in = ringWidth;
            painter.drawRoundedRect(outer.adjusted(in, in, -in, -in), radius - in, radius - in);
        }
        painter.setPen(QPen(themeColor(QStringLiteral("--accent")), ringWidth));
        painter.drawRoundedRect(outer, radius, radius);
    }
};

// Whether the control is filled with the accent colour, as the main action buttons are: the style
// sheet's class "accent-button".
bool isAccentFilled(const QWidget *widget)
{
    return widget->property("class").toString().split(QLatin1Char(' ')).contains(QLatin1String("accent-button"));
}

// The widget the ring is drawn on: the control's parent, or an ancestor further up where the parent
// is too tight for the ring, but never beyond what a scrolling area moves, so the ring scrolls and
// is clipped with the control.
QWidget *ringHost(QWidget *target, const QRect &ringInParent)
{
    QWidget *host = target->parentWidget();
    QRect ring = ringInParent;
    while (host && !host->rect().contains(ring) && host->parentWidget() && !host->isWindow()) {
        QWidget *up = host->parentWidget();
        if (qobject_cast<QAbstractScrollArea *>(up->parentWidget()) || qobject_cast<QAbstractScrollArea *>(up))
            break;
        ring.translate(host->pos());
        host = up;
    }
    return host;
}

bool isInside(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == root)
            return true;
    }
    return false;
}

} // namespace

FocusMark::FocusMark(QWidget *root) : QObject(root), m_root(root)
{
    platform::installApplicationEventFilter(this, {root});
    // A ring shown while the theme changes takes the new colours, also in its gap.
    connect(&ThemeSignals::instance(), &ThemeSignals::themeChanged, this, [this] {
        if (!m_ring || !m_ring->isVisible())
            return;
        m_ring->hide();
        measureGap();
        place();
    });
}

FocusMark::~FocusMark()
{
    delete m_ring.data();
}

bool FocusMark::takesRing(const QWidget *widget)
{
    if (!widget || widget->focusPolicy() == Qt::NoFocus)
        return false;
    // Text fields and scrolling areas (the editor, text areas) show the focus by their own edge or
    // caret, as do the fields' drop-downs.
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractScrollArea *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget))
        return false;
    if (qobject_cast<const QComboBox *>(widget)
        && widget->property("class").toString().split(QLatin1Char(' ')).contains(QLatin1String("dashboard-input")))
        return false;
    return true;
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInputByKey = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_lastInputByKey = false;
        break;
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            follow(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving for another window or a drop-down's list keeps the mark for the return.
        if (watched == m_target && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            hideRing();
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        // The control, or a widget between it and the ring's host, moved.
        if (m_ring && m_ring->isVisible() && m_target && watched->isWidgetType()
            && (watched == m_target || static_cast<QWidget *>(watched)->isAncestorOf(m_target)))
            place();
        break;
    case QEvent::Hide:
        if (watched == m_target)
            hideRing();
        break;
    default:
        break;
    }
    return false;
}

void FocusMark::follow(QWidget *widget, Qt::FocusReason reason)
{
    if (!m_root || widget == m_ring || !isInside(widget, m_root))
        return;
    const bool returning = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && widget == m_target;
    // The program moving the focus after an action shows the ring when a key led to it, as a
    // browser shows a visible focus.
    if (!returning)
        m_byKeyboard = reason == Qt::OtherFocusReason ? m_lastInputByKey : reason != Qt::MouseFocusReason;
    m_target = widget;
    if (!m_byKeyboard || !takesRing(widget) || !widget->parentWidget()) {
        hideRing();
        return;
    }
    hideRing();
    if (!m_ring)
        m_ring = new Ring(widget->parentWidget());
    measureGap();
    place();
}

void FocusMark::measureGap()
{
    if (!m_ring || !m_target || !m_target->parentWidget())
        return;
    auto *ring = static_cast<Ring *>(m_ring.data());
    ring->gap = QColor();
    if (!isAccentFilled(m_target))
        return;
    // The gap is the colour of the surface the control stands on, which the control names.
    const QString surface = m_target->property("surface").toString();
    ring->gap = themeColor(surface.isEmpty() ? QStringLiteral("--bg-primary") : surface);
}

void FocusMark::place()
{
    if (!m_ring || !m_target || !m_target->parentWidget())
        return;
    auto *ring = static_cast<Ring *>(m_ring.data());
    const int outset = ringOutset + (ring->gap.isValid() ? gapWidth : 0);
    const QRect around = m_target->geometry().adjusted(-outset, -outset, outset, outset);
    QWidget *host = ringHost(m_target, around);
    if (ring->parentWidget() != host)
        ring->setParent(host);
    const QRect inHost(m_target->parentWidget()->mapTo(host, around.topLeft()), around.size());
    ring->setGeometry(inHost.intersected(host->rect()));
    // A control with round corners of its own says how round its ring is.
    const QVariant radius = m_target->property("focusRingRadius");
    ring->radius = (radius.isValid() ? radius.toReal() : ringRadius) + (outset - ringOutset);
    if (!m_target->isVisible() || !m_target->hasFocus())
        return;
    ring->raise();
    ring->show();
}

void FocusMark::hideRing()
{
    if (m_ring)
        m_ring->hide();
}

} // namespace rq::theme

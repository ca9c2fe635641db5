#include "ui/theme/FocusMark.h"

#include "ui/platform/ApplicationEventFilter.h"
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
constexpr qreal ringRadius = 6;

class Ring : public QWidget
{
public:
    qreal radius = ringRadius;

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
        painter.setPen(QPen(themeColor(QStringLiteral("--accent")), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = ringWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }
};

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
        if (watched == m_target)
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
    if (!returning)
        m_byKeyboard = reason != Qt::MouseFocusReason;
    m_target = widget;
    if (!m_byKeyboard || !takesRing(widget) || !widget->parentWidget()) {
        hideRing();
        return;
    }
    if (!m_ring)
        m_ring = new Ring(widget->parentWidget());
    else if (m_ring->parentWidget() != widget->parentWidget())
        m_ring->setParent(widget->parentWidget());
    place();
}

void FocusMark::place()
{
    if (!m_ring || !m_target || m_ring->parentWidget() != m_target->parentWidget())
        return;
    QWidget *parent = m_target->parentWidget();
    const QRect around = m_target->geometry().adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
    m_ring->setGeometry(around.intersected(parent->rect()));
    // A control with round corners of its own says how round its ring is.
    const QVariant radius = m_target->property("focusRingRadius");
    static_cast<Ring *>(m_ring.data())->radius = radius.isValid() ? radius.toReal() : ringRadius;
    if (!m_target->isVisible() || !m_target->hasFocus())
        return;
    m_ring->raise();
    m_ring->show();
}

void FocusMark::hideRing()
{
    if (m_ring)
        m_ring->hide();
}

} // namespace rq::theme

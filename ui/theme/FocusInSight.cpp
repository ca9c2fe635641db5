#include "ui/theme/FocusInSight.h"

#include "ui/platform/ApplicationEventFilter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace rq::theme {

namespace {

// Room left between the control and the area's edge, for its focus ring and a little of what is
// around it.
constexpr int sightMargin = 12;

// Moves `bar` so that [start, start + length) shows in a view of `room`: the least that shows it with
// `margin` where it is partly in sight, centred where it is out of sight (as a browser scrolls to
// a control it focuses); a span longer than the view shows its start.
void scrollToShow(QScrollBar *bar, int start, int length, int room)
{
    const int margin = std::clamp((room - length) / 2, 0, sightMargin);
    const int shownFrom = bar->value();
    if (length + 2 * margin >= room)
        bar->setValue(start - margin);
    else if (start + length <= shownFrom || start >= shownFrom + room)
        bar->setValue(start + length / 2 - room / 2);
    else if (start - margin < shownFrom)
        bar->setValue(start - margin);
    else if (start + length + margin > shownFrom + room)
        bar->setValue(start + length + margin - room);
}

// What of `widget` must be seen, in its own coordinates: the caret of a text area taller than the
// view around it, the whole control otherwise.
QRect partToShow(QWidget *widget, int room)
{
    QRect caret;
    QWidget *viewport = nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(widget)) {
        caret = text->cursorRect();
        viewport = text->viewport();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        caret = plain->cursorRect();
        viewport = plain->viewport();
    }
    if (viewport && widget->height() > room)
        return QRect(viewport->mapTo(widget, caret.topLeft()), caret.size()).adjusted(0, -4, 0, 4);
    return widget->rect();
}

bool followsReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason
        || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusInSight::FocusInSight(QWidget *root) : QObject(root), m_root(root)
{
    platform::installApplicationEventFilter(this, {root});
}

void FocusInSight::reveal(QWidget *widget)
{
    if (!widget)
        return;
    QRect shown;
    QWidget *inner = widget;
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(inner))
            continue;
        if (inner == widget)
            shown = partToShow(widget, area->viewport()->height());
        // In the coordinates of what the area scrolls.
        const QRect inContent(inner->mapTo(area->widget(), shown.topLeft()), shown.size());
        const QSize room = area->viewport()->size();
        scrollToShow(area->verticalScrollBar(), inContent.top(), inContent.height(), room.height());
        scrollToShow(area->horizontalScrollBar(), inContent.left(), inContent.width(), room.width());
        // The outer areas show what this one shows of it.
        const QRect onViewport(area->widget()->mapTo(area->viewport(), inContent.topLeft()), inContent.size());
        shown = onViewport.intersected(area->viewport()->rect());
        inner = area->viewport();
        if (shown.isEmpty())
            return;
    }
}

bool FocusInSight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType() || !m_root)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!followsReason(static_cast<QFocusEvent *>(event)->reason()) || !m_root->isAncestorOf(widget))
        return false;
    // A control just made (a view that has just been shown) is placed when the posted layout
    // requests run; the timer comes after them.
    QTimer::singleShot(0, widget, [guard = QPointer<QWidget>(widget)] {
        if (!guard || !guard->hasFocus())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        reveal(guard);
    });
    return false;
}

} // namespace rq::theme

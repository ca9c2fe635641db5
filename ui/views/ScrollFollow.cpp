#include "ui/views/ScrollFollow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>

namespace rq::views {

namespace {

// A pointer move to where the pointer is, handed to the window: the window's own handling then
// tells the widgets the pointer left and entered, and their hover looks follow.
void replayPointer(QAbstractScrollArea *area)
{
    QWidget *top = area->window();
    QWindow *window = top ? top->windowHandle() : nullptr;
    if (!window || !area->isVisible() || QApplication::mouseButtons() != Qt::NoButton
        || QApplication::activePopupWidget())
        return;
    const QPoint global = QCursor::pos(window->screen());
    if (!area->rect().contains(area->mapFromGlobal(global)))
        return;
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, local, QPointF(global), Qt::NoButton, Qt::NoButton,
                     QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

} // namespace

void scrollIntoViewSoon(QScrollArea *area, QWidget *widget)
{
    // The new widget is placed when the posted layout requests run; the timer comes after them.
    QTimer::singleShot(0, area, [area, guard = QPointer<QWidget>(widget)] {
        if (!guard || !area->widget() || !area->widget()->isAncestorOf(guard))
            return;
        // Layouts nested in the page place the new row over several passes; all of them first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Up or down only: a row wider than the page keeps the page's sideways place.
        QScrollBar *bar = area->verticalScrollBar();
        const int top = guard->mapTo(area->widget(), QPoint(0, 0)).y();
        const int room = area->viewport()->height();
        if (top < bar->value() || guard->height() > room)
            bar->setValue(top);
        else if (top + guard->height() > bar->value() + room)
            bar->setValue(top + guard->height() - room);
    });
}

void followPointerOnScroll(QAbstractScrollArea *area)
{
    // Asking where the pointer is goes to the display and back, so the steps of one turn of the
    // event loop (a dragged scroll bar, both bars at once) are followed once, after the content
    // has moved to its new place.
    auto pending = std::make_shared<bool>(false);
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, area, [area, pending] {
            if (std::exchange(*pending, true))
                return;
            QTimer::singleShot(0, area, [area, pending] {
                *pending = false;
                replayPointer(area);
            });
        });
    }
}

} // namespace rq::views

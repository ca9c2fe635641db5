/*
 * Filters events for the whole application, acting only on frameless windows the bridge has a
 * label for. While no button is held, pointer moves near an edge switch an override cursor to the
 * resize shape; a left press on an edge starts a system resize, a press on a drag-region widget a
 * system move, and a double click on one posts a maximise toggle. Pointer moves and Leave events
 * are never consumed.
 */
#include "host/DragRegionFilter.h"

#include "host/HostBridge.h"
#include "ui/platform/HostOperations.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace rq::host {

namespace {

Qt::Edges edgesAt(const QWidget *window, const QPoint &globalPosition)
{
    // A maximised, full-screen or fixed-size window (minimum equals maximum) has no edges, so it
    // is never resized from here.
    if (window->isMaximized() || window->isFullScreen() || window->minimumSize() == window->maximumSize())
        return {};
    const QPoint p = window->mapFromGlobal(globalPosition);
    const int b = DragRegionFilter::resizeBorder;
    Qt::Edges edges;
    // Example with b = 5 and a window 800 pixels wide: x 0 to 4 is the left edge and x 795 to 799
    // the right; a corner sets two edges.
    if (p.x() < b)
        edges |= Qt::LeftEdge;
    if (p.x() >= window->width() - b)
        edges |= Qt::RightEdge;
    if (p.y() < b)
        edges |= Qt::TopEdge;
    if (p.y() >= window->height() - b)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape resizeShape(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right take the falling diagonal, the other corners the rising one.
        // An empty set would give the vertical shape, which is why showResizeCursor only calls
        // this with edges present.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// Finds the top-level widget whose native window is the watched one; null when no widget owns it.
QWidget *widgetOfWindow(const QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

void DragRegionFilter::showResizeCursor(Qt::Edges edges)
{
    // Qt keeps a stack of override cursors: the first resize shape is pushed, later ones replace
    // the top, and one restore pops it when the pointer leaves the edges, so at most one entry is
    // ever this filter's.
    if (edges) {
        if (m_resizeCursorShown)
            QGuiApplication::changeOverrideCursor(resizeShape(edges));
        else
            QGuiApplication::setOverrideCursor(resizeShape(edges));
        m_resizeCursorShown = true;
    } else if (m_resizeCursorShown) {
        QGuiApplication::restoreOverrideCursor();
        m_resizeCursorShown = false;
    }
}

DragRegionFilter::DragRegionFilter(HostBridge &bridge, QObject *parent) : QObject(parent), m_bridge(bridge) {}

bool DragRegionFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Every pointer move reaches the window first, whichever widget lies under the pointer.
    if (watched->isWindowType() && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        QWidget *window = widgetOfWindow(static_cast<QWindow *>(watched));
        if (!window || m_bridge.labelOf(window).isEmpty() || !window->windowFlags().testFlag(Qt::FramelessWindowHint))
            return false;
        const auto *mouse = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent *>(event) : nullptr;
        // A Leave clears the resize cursor; a move with a button held changes nothing, so the
        // shape stays through a drag.
        if (!mouse)
            showResizeCursor({});
        else if (mouse->buttons() == Qt::NoButton)
            showResizeCursor(edgesAt(window, mouse->globalPosition().toPoint()));
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // Presses are handled on the widget they land on, not on the window object.
    if (!watched->isWidgetType())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *window = widget->window();
    const QString label = m_bridge.labelOf(window);
    if (label.isEmpty() || !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;

    if (event->type() == QEvent::MouseButtonPress) {
        // An edge press comes before the drag region, and it is consumed only if the system resize
        // started.
        if (const Qt::Edges edges = edgesAt(window, mouse->globalPosition().toPoint()); edges && window->windowHandle())
            return window->windowHandle()->startSystemResize(edges);
        // The property is read from the pressed widget alone, not its parents, so a child widget
        // over a drag region does not move the window.
        if (widget->property("dragRegion").toBool() && window->windowHandle()) {
            window->windowHandle()->startSystemMove();
            return true;
        }
        return false;
    }

    if (!widget->property("dragRegion").toBool())
        return false;
    platform::BridgeRequest request;
    request.command = platform::Command::internalToggleMaximize;
    request.windowLabel = label;
    request.webviewLabel = label;
    // The toggle is posted through the bridge as an internal command addressed to the window's
    // label as both window and webview, and its answer is ignored.
    m_bridge.post(std::move(request), [](platform::BridgeAnswer) {});
    return true;
}

} // namespace rq::host

/*
 * Keeps the keyboard inside a layer widget shown over its window. The constructor watches the
 * layer for Hide and installs an application-wide filter. takeFocus records where the focus was
 * and moves it into the layer, and hiding the layer calls giveFocusBack. While the layer is
 * visible, key events for widgets of the same window outside it are swallowed. A key press there
 * pulls the focus back to the layer's first Tab stop.
 */
#include "ui/theme/ModalLayer.h"

#include "ui/platform/ApplicationEventFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace rq::theme {

namespace {

bool contains(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride
           || type == QEvent::InputMethod;
}

} // namespace

ModalLayer::ModalLayer(QWidget *layer) : QObject(layer), m_layer(layer)
{
    layer->installEventFilter(this);
    platform::installApplicationEventFilter(this, {layer});
}

QList<QWidget *> ModalLayer::tabStops(const QWidget *layer)
{
    QList<QWidget *> stops;
    // Walks the focus chain once around from the layer; widgets outside the layer are skipped
    // rather than ending the walk.
    for (QWidget *w = layer->nextInFocusChain(); w && w != layer; w = w->nextInFocusChain()) {
        if (!contains(layer, w))
            continue;
        // A widget with a focus proxy is left out, since focus given to it would land on the
        // proxy.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy())
            stops.append(w);
    }
    return stops;
}

bool ModalLayer::moveFocus(QWidget *layer, bool next)
{
    const QList<QWidget *> stops = tabStops(layer);
    if (stops.isEmpty())
        return true; // nothing to move to, and nothing outside to go to either
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype to;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalLayer::takeFocus(QWidget *first)
{
    QWidget *focus = QApplication::focusWidget();
    // With no application focus (an inactive window), the window's own last focus widget is
    // remembered instead.
    if (!focus && m_layer->window())
        focus = m_layer->window()->focusWidget();
    if (focus && !isInside(focus))
        m_returnFocus = focus;
    m_holding = true;
    if (!first) {
        const QList<QWidget *> stops = tabStops(m_layer);
        first = stops.isEmpty() ? nullptr : stops.first();
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

bool ModalLayer::isInside(const QWidget *widget) const
{
    return contains(m_layer, widget);
}

void ModalLayer::giveFocusBack()
{
    if (!m_holding)
        return;
    m_holding = false;
    QWidget *focus = QApplication::focusWidget();
    // The focus is restored only if it is still in the layer, gone or hidden, so a focus moved
    // elsewhere meanwhile is kept.
    const bool focusLeftBehind = !focus || isInside(focus) || !focus->isVisible();
    if (m_returnFocus && m_returnFocus->isVisible() && focusLeftBehind)
        m_returnFocus->setFocus(Qt::OtherFocusReason);
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_layer) {
        if (event->type() == QEvent::Hide)
            giveFocusBack();
        return false;
    }
    if (!isKeyEvent(event->type()) || !watched->isWidgetType() || !m_layer->isVisible())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver->window() != m_layer->window() || isInside(receiver))
        return false;
    // A key for the window behind the layer: it stops here, and the focus comes back in.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !isInside(focus))
            moveFocus(m_layer, true);
    }
    return true;
}

} // namespace rq::theme

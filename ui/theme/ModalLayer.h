#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace rq::theme {

// The keyboard of a dialog drawn as a layer over the rest of its window: while the layer is shown it
// holds the focus, Tab and Shift+Tab move among its own controls and wrap, and no key reaches a
// widget of the window outside it; when it goes, the focus goes back where it was before it came.
// Windows of its own controls (a drop-down's list) and other windows keep their keys.
class ModalLayer : public QObject
{
    Q_OBJECT

public:
    explicit ModalLayer(QWidget *layer);

    // Takes the focus into the layer, onto `first` (or the first control of its Tab order), and
    // remembers where it was. Call once the layer is shown.
    void takeFocus(QWidget *first = nullptr);

    // The Tab order of the layer: its controls that Tab stops at, as its focus chain holds them.
    static QList<QWidget *> tabStops(const QWidget *layer);
    // What the layer's focusNextPrevChild does: the next (or previous) control of the layer, wrapping.
    static bool moveFocus(QWidget *layer, bool next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInside(const QWidget *widget) const;
    void giveFocusBack();

    QWidget *m_layer;
    QPointer<QWidget> m_returnFocus;
    bool m_holding = false;
};

} // namespace rq::theme

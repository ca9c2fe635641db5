#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace rq::theme {

// The focus mark of one window: a ring in the accent colour around the control that holds the
// keyboard focus, drawn over that control's parent (or, where the parent leaves no room for it, an
// ancestor within the same scrolling content) without taking room in a layout or a press of the
// pointer. A control filled with the accent gets its ring further out, with a band of the colour
// behind it in between. A control that took the focus by a press of the pointer shows none, nor
// does one the program focuses after a press of the pointer; neither do the fields, which show their
// focus themselves (their edge turns the accent), nor the script editor. A control with corners
// rounder than a button's sets the property "focusRingRadius" for its ring.
class FocusMark : public QObject
{
    Q_OBJECT

public:
    // Marks the focus of the widgets under `root` for as long as `root` lives.
    explicit FocusMark(QWidget *root);
    ~FocusMark() override;

    // The ring itself while it exists.
    QWidget *ring() const { return m_ring; }

    // Whether a widget with the keyboard focus is marked by the ring, rather than by its own look.
    static bool takesRing(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *widget, Qt::FocusReason reason);
    void measureGap();
    void place();
    void hideRing();

    QPointer<QWidget> m_root;
    QPointer<QWidget> m_target;
    // Lives on the marked control's parent, so it is clipped as the control is; made again when that
    // parent went with it.
    QPointer<QWidget> m_ring;
    bool m_byKeyboard = false;
    // Whether the latest press was of a key rather than of a pointer button.
    bool m_lastInputByKey = false;
};

} // namespace rq::theme

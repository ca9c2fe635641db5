/*
 * Adds keyboard presses to widgets through event filters. One application-wide filter turns Return
 * or Enter on a focused, enabled button under a root into a click. A per-widget filter runs a
 * callback for Space, Return and Enter.
 */
#include "ui/theme/KeyboardActivation.h"

#include "ui/platform/ApplicationEventFilter.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace rq::theme {

namespace {

class EnterPressesButtons : public QObject
{
public:
    explicit EnterPressesButtons(QWidget *root) : QObject(root), m_root(root) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !m_root || !m_root->isAncestorOf(button))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain or keypad presses count. An auto-repeated press is passed on unhandled, so a
        // held key clicks once here.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        event->accept();
        button->click();
        return true;
    }

private:
    QPointer<QWidget> m_root;
};

class PressOnKeys : public QObject
{
public:
    PressOnKeys(QWidget *widget, std::function<void()> press) : QObject(widget), m_press(std::move(press)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool presses = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!presses || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        event->accept();
        // Repeats are still swallowed, so a held key neither presses again nor reaches the
        // widget's own key handling.
        if (!key->isAutoRepeat() && m_press)
            m_press();
        return true;
    }

private:
    std::function<void()> m_press;
};

} // namespace

void pressOnKeys(QWidget *widget, std::function<void()> press)
{
    // Tab focus only, so a click leaves the focus where it was.
    widget->setFocusPolicy(Qt::TabFocus);
    widget->installEventFilter(new PressOnKeys(widget, std::move(press)));
}

void installKeyboardActivation(QWidget *root)
{
    platform::installApplicationEventFilter(new EnterPressesButtons(root), {root});
}

} // namespace rq::theme

/*
 * Keeps a line edit showing the start of its text whenever it lacks focus. showFieldText resets
 * the cursor after replacing the text, and StartWhenIdle, an event filter parented to the field,
 * resets it on each focus loss that is not to a popup or another window.
 */
#include "ui/views/OneLineField.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace rq::views {

namespace {

class StartWhenIdle : public QObject
{
public:
    explicit StartWhenIdle(QLineEdit *field) : QObject(field), m_field(field)
    {
        field->installEventFilter(this);
        if (!field->hasFocus())
            field->setCursorPosition(0);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_field->setCursorPosition(0);
        }
        // Returning false lets the field still handle its own focus-out as usual.
        return false;
    }

private:
    QLineEdit *m_field;
};

} // namespace

void showFieldText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

void showStartWhenIdle(QLineEdit *field)
{
    new StartWhenIdle(field);
}

} // namespace rq::views

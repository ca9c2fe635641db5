#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace rq::theme {

// Keeps the control that the keyboard (or the program) gives the focus to in sight: every scrolling
// area around it scrolls just far enough to show it, the innermost first. A text area taller than
// the area around it (the script editor) shows its caret rather than its top. A control focused by
// a press of the pointer is where the pointer is, and nothing scrolls.
class FocusInSight : public QObject
{
    Q_OBJECT

public:
    // Follows the focus of the widgets under `root` for as long as `root` lives.
    explicit FocusInSight(QWidget *root);

    // Scrolls the areas around `widget` so that it, or its caret, is shown.
    static void reveal(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_root;
};

} // namespace rq::theme

#pragma once

#include <QFrame>
#include <QPointer>

namespace rq::theme {
class MenuKeys;
}

namespace rq::editor {

class ScriptEditor;

// The editor's own menu: the element types under "FORMAT", then Copy and Paste under "ACTIONS".
// It sits on the editor's window at a window position; an entry acts on the press of the button and
// leaves the focus and the selection with the editor. A primary press anywhere else closes the menu:
// outside it, before the press reaches what lies there; on a header or the divider, where nothing
// below it sees the press. While it is open, Up and Down move through its entries, Enter chooses,
// Escape closes it, and no other key reaches the script.
class ScriptContextMenu : public QFrame
{
    Q_OBJECT

public:
    explicit ScriptContextMenu(ScriptEditor *editor);

    // Shows the menu at a window position, moved left or up where it would leave the window.
    void openAt(const QPoint &windowPos);
    void closeMenu();

    static QPoint placeWithin(const QPoint &pos, const QSize &windowSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void activate(const QString &label);

    QPointer<ScriptEditor> m_editor;
    theme::MenuKeys *m_keys;
    bool m_show = false;
};

} // namespace rq::editor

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
// leaves the focus and the selection with the editor; any primary click closes the menu. While it is
// open, Up and Down move through its entries, Enter chooses, Escape closes it, and no other key
// reaches the script.
class ScriptContextMenu : public QFrame
{
    Q_OBJECT

public:
    explicit ScriptContextMenu(ScriptEditor *editor);

    // Shows the menu at a window position, moved left or up where it would leave the window.
    void openAt(const QPoint &windowPos);
    void closeMenu();
    bool isOpen() const { return m_show; }
    QPoint menuPosition() const { return {m_x, m_y}; }
    // Presses the entry with this label (as a click on it would).
    bool pressEntry(const QString &label);
    // The entry the keys have reached (or the pointer is over), or nullptr.
    QString highlightedEntry() const;

    static QPoint placeWithin(const QPoint &pos, const QSize &windowSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(const QString &label);

    QPointer<ScriptEditor> m_editor;
    theme::MenuKeys *m_keys;
    bool m_show = false;
    int m_x = 0;
    int m_y = 0;
};

} // namespace rq::editor

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace rq::theme {

// The keys of a menu drawn as plain widgets over its window, while it is open: Up and Down move the
// highlight through its entries and wrap, Enter or Return chooses the highlighted entry, Escape
// closes the menu, and no other key reaches any widget of the window. The focus stays where it was
// while the menu is open, and is there again after Escape.
//
// The highlighted entry carries the property "current" set to true, for the style sheet, and
// "keyboardCurrent" as well while the keys put the highlight there; the pointer moves the highlight
// as it enters and leaves an entry.
class MenuKeys : public QObject
{
    Q_OBJECT

public:
    MenuKeys(QWidget *menu, std::function<void(QWidget *entry)> choose, std::function<void()> close);

    void setEntries(const QList<QWidget *> &entries);
    // The menu has opened: its keys take effect, with no entry highlighted.
    void start();
    // The menu has closed.
    void stop();
    bool isActive() const { return m_active; }

    QWidget *current() const { return m_current; }
    void setCurrent(QWidget *entry, bool byKeys = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int direction);
    bool handleKey(int key);

    QWidget *m_menu;
    std::function<void(QWidget *)> m_choose;
    std::function<void()> m_close;
    QList<QPointer<QWidget>> m_entries;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_returnFocus;
    bool m_active = false;
};

} // namespace rq::theme

/*
 * Drives a menu drawn as plain widgets from the keyboard. setEntries hooks each entry for pointer
 * enter and leave. start installs an application-wide filter and remembers the focused widget, and
 * stop removes the filter. While the menu is active, every key event aimed at its window is
 * swallowed, and each KeyPress goes to handleKey. The highlight lives in m_current and in the
 * entries' dynamic properties, which markCurrent keeps in step.
 */
#include "ui/theme/MenuKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QWidget>

namespace rq::theme {

namespace {

void markCurrent(QWidget *entry, bool current, bool byKeys)
{
    const bool keyed = current && byKeys;
    // Unpolish and polish make the style sheet read the dynamic properties again; an entry already
    // marked this way skips them.
    if (!entry || (entry->property("current").toBool() == current && entry->property("keyboardCurrent").toBool() == keyed))
        return;
    entry->setProperty("current", current);
    entry->setProperty("keyboardCurrent", keyed);
    entry->style()->unpolish(entry);
    entry->style()->polish(entry);
    entry->update();
}

} // namespace

MenuKeys::MenuKeys(QWidget *menu, std::function<void(QWidget *)> choose, std::function<void()> close)
    : QObject(menu), m_menu(menu), m_choose(std::move(choose)), m_close(std::move(close))
{
}

void MenuKeys::setEntries(const QList<QWidget *> &entries)
{
    // The old entries' filters are removed first, so a replaced entry no longer moves the
    // highlight.
    for (const QPointer<QWidget> &entry : std::as_const(m_entries)) {
        if (entry)
            entry->removeEventFilter(this);
    }
    m_entries.clear();
    for (QWidget *entry : entries) {
        m_entries.append(entry);
        entry->installEventFilter(this);
    }
}

void MenuKeys::start()
{
    // Called again while open, start only clears the highlight and keeps the focus it remembered
    // the first time.
    setCurrent(nullptr);
    if (m_active)
        return;
    m_active = true;
    m_returnFocus = QApplication::focusWidget();
    qApp->installEventFilter(this);
}

void MenuKeys::stop()
{
    if (!m_active)
        return;
    m_active = false;
    qApp->removeEventFilter(this);
    setCurrent(nullptr);
}

void MenuKeys::setCurrent(QWidget *entry, bool byKeys)
{
    if (entry == m_current) {
        markCurrent(entry, true, byKeys);
        return;
    }
    markCurrent(m_current, false, false);
    m_current = entry;
    markCurrent(entry, true, byKeys);
}

void MenuKeys::step(int direction)
{
    QList<QWidget *> shown;
    for (const QPointer<QWidget> &entry : std::as_const(m_entries)) {
        if (entry && entry->isEnabled())
            shown.append(entry);
    }
    if (shown.isEmpty())
        return;
    const qsizetype at = shown.indexOf(m_current.data());
    qsizetype to;
    if (at < 0)
        to = direction > 0 ? 0 : shown.size() - 1;
    else
        to = (at + direction + shown.size()) % shown.size();
    setCurrent(shown[to], true);
}

bool MenuKeys::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current && m_choose)
            m_choose(m_current);
        return true;
    case Qt::Key_Escape: {
        // The focus target is copied into a local before m_close runs, so it survives whatever the
        // close callback changes.
        const QPointer<QWidget> back = m_returnFocus;
        if (m_close)
            m_close();
        if (back && back->isVisible())
            back->setFocus(Qt::OtherFocusReason);
        return true;
    }
    default:
        // Every other key is swallowed too, so typing never reaches the window behind the menu.
        return true;
    }
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Pointer tracking runs even while the menu is inactive, before the active check below.
    if (auto *entry = qobject_cast<QWidget *>(watched); entry && m_entries.contains(entry)) {
        // The pointer highlights the entry it is over, and the keys go on from there.
        if (event->type() == QEvent::Enter)
            setCurrent(entry);
        else if (event->type() == QEvent::Leave && m_current == entry)
            setCurrent(nullptr);
    }
    if (!m_active || !watched->isWidgetType() || !m_menu->isVisible())
        return false;
    // Keys for another window (a message box) are its own.
    if (static_cast<QWidget *>(watched)->window() != m_menu->window())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The event is accepted and filtered, so no shortcut of the window fires while the menu is
        // open.
        event->accept();
        return true;
    case QEvent::KeyPress:
        event->accept();
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace rq::theme

#include "ui/editor/ScriptContextMenu.h"

#include "ui/script/ElementType.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/theme/DropShadow.h"
#include "ui/theme/MenuKeys.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace rq::editor {

using namespace script;

namespace {

constexpr int menuWidth = 160;
constexpr int menuHeight = 300;

class MenuEntry : public QLabel
{
public:
    MenuEntry(const QString &label, std::function<void()> onPress, QWidget *parent)
        : QLabel(label, parent), m_onPress(std::move(onPress))
    {
        setProperty("class", "context-menu-item");
        setIndent(0); // its inner spacing alone places the text
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_onPress();
    }

private:
    std::function<void()> m_onPress;
};

} // namespace

ScriptContextMenu::ScriptContextMenu(ScriptEditor *editor)
    : QFrame(nullptr), m_editor(editor),
      m_keys(new theme::MenuKeys(this, [this](QWidget *entry) { activate(static_cast<QLabel *>(entry)->text()); },
                                 [this] { closeMenu(); }))
{
    setObjectName(QStringLiteral("scriptContextMenu"));
    setProperty("class", "context-menu");
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(menuWidth);
    theme::addDropShadow(this, 4, 12, 77);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    auto header = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setProperty("class", "context-menu-header");
        label->setIndent(0);
        layout->addWidget(label);
    };
    QList<QWidget *> entries;
    auto entry = [&](const QString &label) {
        auto *item = new MenuEntry(label, [this, label] { activate(label); }, this);
        layout->addWidget(item);
        entries.append(item);
    };
    header(QStringLiteral("FORMAT"));
    for (const QString &type : elementTypeNames())
        entry(elementTypeLabel(type));
    auto *divider = new QFrame(this);
    divider->setProperty("class", "context-menu-divider");
    divider->setFixedHeight(9);
    layout->addWidget(divider);
    header(QStringLiteral("ACTIONS"));
    entry(QStringLiteral("Copy"));
    entry(QStringLiteral("Paste"));
    m_keys->setEntries(entries);
    hide();
}

QPoint ScriptContextMenu::placeWithin(const QPoint &pos, const QSize &windowSize)
{
    int x = pos.x();
    int y = pos.y();
    if (x + menuWidth > windowSize.width())
        x = windowSize.width() - 180;
    if (y + menuHeight > windowSize.height())
        y = windowSize.height() - 320;
    return {x, y};
}

void ScriptContextMenu::openAt(const QPoint &windowPos)
{
    if (!m_editor)
        return;
    QWidget *window = m_editor->window();
    if (parentWidget() != window) {
        setParent(window);
        hide();
    }
    m_show = true;
    adjustSize();
    // The rule takes the menu to be 300 px high; a taller one is moved up until it is whole.
    QPoint at = placeWithin(windowPos, window->size());
    at.setY(std::max(0, std::min(at.y(), window->height() - height())));
    move(at);
    raise();
    show();
    qApp->installEventFilter(this);
    m_keys->start();
}

void ScriptContextMenu::closeMenu()
{
    m_show = false;
    m_keys->stop();
    qApp->removeEventFilter(this);
    hide();
}

namespace {

// Whether an object told of an event belongs to `window`: the window itself, as the window system
// delivers it, or one of its widgets, as the window hands it on.
bool belongsTo(const QObject *watched, const QWidget *window)
{
    if (const auto *widget = qobject_cast<const QWidget *>(watched))
        return widget->window() == window;
    if (const auto *handle = qobject_cast<const QWindow *>(watched))
        return handle == window->windowHandle();
    return false;
}

} // namespace

bool ScriptContextMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The window is told of a press before the widget under the pointer is, so where the press is
    // decides, not which object hears of it first: a press on an entry must reach the entry.
    if (m_show && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        const bool inside = belongsTo(watched, window())
                            && rect().contains(mapFromGlobal(press->globalPosition().toPoint()));
        if (!inside)
            closeMenu();
    }
    return false;
}

void ScriptContextMenu::mousePressEvent(QMouseEvent *event)
{
    // A press on a header, the divider or the margin: it is the menu's, and closes it.
    event->accept();
    if (event->button() == Qt::LeftButton)
        closeMenu();
}

void ScriptContextMenu::activate(const QString &label)
{
    if (!m_editor)
        return;
    if (label == QLatin1String("Copy")) {
        m_editor->copySelection();
        return;
    }
    if (label == QLatin1String("Paste")) {
        // The menu stays open until the clipboard has answered.
        m_editor->pasteFromClipboard();
        return;
    }
    for (const QString &type : elementTypeNames()) {
        if (elementTypeLabel(type) == label) {
            m_editor->applyElementType(type);
            closeMenu();
            return;
        }
    }
}

} // namespace rq::editor

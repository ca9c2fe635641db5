#include "ui/editor/ScriptContextMenu.h"

#include "ui/script/ElementType.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/theme/DropShadow.h"
#include "ui/theme/MenuKeys.h"
#include "ui/theme/ThemeTokens.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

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
    theme::setThemedStyleSheet(this, QStringLiteral(
        "#scriptContextMenu { background: var(--bg-primary); border: 1px solid var(--border); border-radius: 8px; }"
        "QLabel[class=\"context-menu-header\"] { font-size: 11px; font-weight: bold; color: var(--text-secondary);"
        " padding: 4px 12px; }"
        "QLabel[class=\"context-menu-item\"] { font-size: 13px; color: var(--text-primary); padding: 6px 12px;"
        " border-radius: 4px; background: transparent; }"
        "QLabel[class=\"context-menu-item\"]:hover, QLabel[class=\"context-menu-item\"][current=\"true\"]"
        " { background: var(--accent); color: white; }"
        "QFrame[class=\"context-menu-divider\"] { border: none; border-top: 1px solid var(--border); margin: 4px 0; }"));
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
    const QPoint placed = placeWithin(windowPos, window->size());
    m_x = placed.x();
    m_y = placed.y();
    m_show = true;
    adjustSize();
    move(m_x, m_y);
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

QString ScriptContextMenu::highlightedEntry() const
{
    const auto *entry = qobject_cast<const QLabel *>(m_keys->current());
    return entry ? entry->text() : QString();
}

bool ScriptContextMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (m_show && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!(widget && (widget == this || isAncestorOf(widget))))
            closeMenu();
    }
    return false;
}

bool ScriptContextMenu::pressEntry(const QString &label)
{
    for (QLabel *entry : findChildren<QLabel *>()) {
        if (entry->property("class").toString() == QLatin1String("context-menu-item") && entry->text() == label) {
            activate(label);
            return true;
        }
    }
    return false;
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

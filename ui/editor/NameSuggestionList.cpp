#include "ui/editor/NameSuggestionList.h"

#include "ui/editor/LayoutTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::editor {

namespace {

QString rgba(const QColor &c, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The list's look, from the theme in force.
QString listStyleSheet(const LayoutTheme &t)
{
    const QString white = QStringLiteral("#FFFFFF");
    return QStringLiteral(
               "QFrame[class~=\"mention-dropdown\"] { background: %1; border: 1px solid %2; border-radius: 8px; }"
               "QPushButton[class~=\"mention-item\"] { border: none; border-radius: 4px; background: transparent;"
               "  color: %3; font-size: 13px; text-align: left; }"
               "QPushButton[class~=\"mention-item\"][class~=\"is-selected\"] { background: %4; }"
               "QPushButton[class~=\"mention-item\"] QLabel { background: transparent; font-size: 13px; color: %3; }"
               "QPushButton[class~=\"is-selected\"] QLabel { color: %5; }"
               "QPushButton[class~=\"mention-item\"] QLabel[class~=\"mention-badge\"] { font-size: 10px; color: %6;"
               "  background: %7; border-radius: 4px; padding: 2px 6px; }"
               "QPushButton[class~=\"is-selected\"] QLabel[class~=\"mention-badge\"] { color: %8;"
               "  background: rgba(255, 255, 255, 0.2); }"
               "QLabel[class~=\"mention-empty\"] { background: transparent; color: %9; font-size: 13px;"
               "  padding: 8px 12px; }")
        .arg(t.bgPrimary.name(), t.border.name(), t.textPrimary.name(), t.accent.name(), white,
             rgba(t.textPrimary, 0.8), t.bgTertiary.name(), rgba(Qt::white, 0.8), t.textSecondary.name());
}

} // namespace

NameSuggestionList::NameSuggestionList(QWidget *parent) : QFrame(parent)
{
    setProperty("class", QStringLiteral("mention-dropdown"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(200);
    setMaximumWidth(350);
    setFocusPolicy(Qt::NoFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 2);
    m_layout->setSpacing(2);
    applyStyle();
    rebuild();
}

void NameSuggestionList::applyStyle()
{
    setStyleSheet(listStyleSheet(LayoutTheme::current()));
}

void NameSuggestionList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyStyle();
    QFrame::changeEvent(event);
}

void NameSuggestionList::setItems(const std::optional<QList<MentionItem>> &items)
{
    m_items = items ? *items : QList<MentionItem>{};
    m_selected = 0;
    rebuild();
}

void NameSuggestionList::rebuild()
{
    for (QPushButton *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    delete m_empty;
    m_empty = nullptr;

    if (m_items.isEmpty()) {
        m_empty = new QLabel(QStringLiteral("No result found"), this);
        m_empty->setProperty("class", QStringLiteral("mention-empty"));
        m_layout->addWidget(m_empty);
    }
    for (int i = 0; i < m_items.size(); ++i) {
        auto *row = new QPushButton(this);
        row->setFocusPolicy(Qt::NoFocus);
        row->setCursor(Qt::PointingHandCursor);
        row->setProperty("class", i == m_selected ? QStringLiteral("mention-item is-selected")
                                                  : QStringLiteral("mention-item"));
        auto *content = new QHBoxLayout(row);
        content->setContentsMargins(12, 8, 12, 8);
        content->setSpacing(8);
        auto *label = new QLabel(m_items[i].label, row);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *badge = new QLabel(mentionKindName(m_items[i].type), row);
        badge->setProperty("class", QStringLiteral("mention-badge"));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(label, 1, Qt::AlignVCenter);
        content->addWidget(badge, 0, Qt::AlignVCenter);
        row->setMinimumHeight(label->sizeHint().height() + 16);
        row->installEventFilter(this);
        connect(row, &QPushButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        m_layout->addWidget(row);
        m_rows.push_back(row);
    }
    adjustSize();
}

void NameSuggestionList::select(int index)
{
    if (index == m_selected || index < 0 || index >= m_rows.size())
        return;
    const int previous = m_selected;
    m_selected = index;
    for (int i : {previous, index}) {
        if (i < 0 || i >= m_rows.size())
            continue;
        QPushButton *row = m_rows[i];
        row->setProperty("class", i == m_selected ? QStringLiteral("mention-item is-selected")
                                                  : QStringLiteral("mention-item"));
        row->style()->unpolish(row);
        row->style()->polish(row);
        for (QLabel *label : row->findChildren<QLabel *>()) {
            label->style()->unpolish(label);
            label->style()->polish(label);
        }
        row->update();
    }
}

void NameSuggestionList::moveSelectionUp()
{
    const int count = int(m_items.size());
    if (count > 0)
        select((m_selected + count - 1) % count);
}

void NameSuggestionList::moveSelectionDown()
{
    const int count = int(m_items.size());
    if (count > 0)
        select((m_selected + 1) % count);
}

void NameSuggestionList::selectCurrent()
{
    if (m_selected >= 0 && m_selected < m_items.size())
        Q_EMIT chosen(m_selected);
}

bool NameSuggestionList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
        const int index = int(m_rows.indexOf(static_cast<QPushButton *>(watched)));
        if (index >= 0)
            select(index);
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace rq::editor

#include "ui/editor/NameSuggestionList.h"

#include "ui/platform/ShownText.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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
QString listStyleSheet(const theme::ThemeColors &t)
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

// A candidate's name: as wide as its text asks, and ending in an ellipsis where the row gives it
// less room. Its text stays whole.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

// A row is as wide as its name and badge with their spacing, which a push button's own size
// leaves out.
class RowButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
};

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
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { applyStyle(); });
    rebuild();
}

void NameSuggestionList::applyStyle()
{
    setStyleSheet(listStyleSheet(theme::themeColors()));
}

void NameSuggestionList::setItems(const std::optional<QList<MentionItem>> &items)
{
    m_items = items ? *items : QList<MentionItem>{};
    m_selected = 0;
    rebuild();
}

void NameSuggestionList::rebuild()
{
    if (m_items.isEmpty() && !m_empty) {
        m_empty = new QLabel(QStringLiteral("No result found"), this);
        m_empty->setProperty("class", QStringLiteral("mention-empty"));
        m_empty->setIndent(0); // its inner spacing alone places the text
        m_layout->insertWidget(0, m_empty);
        m_empty->show(); // now, so the size below makes room for it also in a list on screen
    } else if (!m_items.isEmpty() && m_empty) {
        delete m_empty;
        m_empty = nullptr;
    }
    // Rows are made once and filled again for each list: a keystroke of the query makes no widgets.
    while (m_rows.size() < m_items.size())
        m_rows.push_back(makeRow(int(m_rows.size())));
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i < m_items.size())
            showItem(m_rows[i], m_items[i], i == m_selected);
        else
            m_rows[i].button->hide();
    }
    adjustSize();
}

NameSuggestionList::Row NameSuggestionList::makeRow(int index)
{
    Row row;
    row.button = new RowButton(this);
    row.button->setFocusPolicy(Qt::NoFocus);
    row.button->setCursor(Qt::PointingHandCursor);
    row.button->setProperty("class", QStringLiteral("mention-item"));
    auto *content = new QHBoxLayout(row.button);
    content->setContentsMargins(12, 8, 12, 8);
    content->setSpacing(8);
    row.name = new NameLabel(row.button);
    row.name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row.name->setTextFormat(Qt::PlainText);
    row.badge = new QLabel(row.button);
    row.badge->setProperty("class", QStringLiteral("mention-badge"));
    row.badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(row.name, 1, Qt::AlignVCenter);
    content->addWidget(row.badge, 0, Qt::AlignVCenter);
    row.button->installEventFilter(this);
    connect(row.button, &QPushButton::clicked, this, [this, index] { Q_EMIT chosen(index); });
    m_layout->addWidget(row.button);
    return row;
}

void NameSuggestionList::showItem(const Row &row, const MentionItem &item, bool selected)
{
    row.name->setText(platform::textToShow(item.label));
    row.badge->setText(mentionKindName(item.type));
    setSelectedLook(row, selected);
    row.button->show();
}

void NameSuggestionList::setSelectedLook(const Row &row, bool selected)
{
    const QString look = selected ? QStringLiteral("mention-item is-selected") : QStringLiteral("mention-item");
    if (row.button->property("class").toString() == look)
        return;
    row.button->setProperty("class", look);
    for (QWidget *widget : {static_cast<QWidget *>(row.button), static_cast<QWidget *>(row.name),
                            static_cast<QWidget *>(row.badge)}) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    row.button->update();
}

void NameSuggestionList::select(int index)
{
    if (index == m_selected || index < 0 || index >= m_items.size())
        return;
    const int previous = m_selected;
    m_selected = index;
    if (previous >= 0 && previous < m_items.size())
        setSelectedLook(m_rows[previous], false);
    setSelectedLook(m_rows[index], true);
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
        for (int i = 0; i < m_items.size(); ++i)
            if (m_rows[i].button == watched)
                select(i);
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace rq::editor

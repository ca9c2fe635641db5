/*
 * Shows the candidate rows in a styled frame and tracks the selected row. Row widgets are made
 * lazily, reused for every later list and hidden when surplus. setItems replaces the list and
 * resets the selection, and rebuild brings the rows and the empty label in line with it. The
 * selection moves only through select, which restyles just the two rows involved; it is driven by
 * the key methods and by pointer entry caught by the event filter. Choices leave through chosen
 * with the row's index.
 */
#include "ui/editor/NameSuggestionList.h"

#include "ui/platform/ShownText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::editor {

namespace {

// A candidate's name: as wide as its text asks, and ending in an ellipsis where the row gives it
// less room. Its text stays whole.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A zero minimum width lets the row's layout squeeze the name below its text width; the
    // eliding paint then shortens it.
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

    // The button's layout adds both labels' widths to the margins (12 + 12) and the spacing (8),
    // which QPushButton's own hint leaves out.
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
    rebuild();
}

void NameSuggestionList::setItems(const std::optional<QList<MentionItem>> &items)
{
    // A failed query shows the same as no match: no rows and the "No result found" label.
    m_items = items ? *items : QList<MentionItem>{};
    m_selected = 0;
    rebuild();
}

void NameSuggestionList::rebuild()
{
    // The label exists exactly while the list is empty. It is made on the first empty list and
    // deleted on the first non-empty one.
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
    // The labels let the pointer through, so that enter events and clicks reach the button and its
    // filter.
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
    // An unchanged class skips the costly repolish on every rebuild.
    if (row.button->property("class").toString() == look)
        return;
    row.button->setProperty("class", look);
    for (QWidget *widget : {static_cast<QWidget *>(row.button), static_cast<QWidget *>(row.name),
                            static_cast<QWidget *>(row.badge)}) {
        // Class selectors are applied at polish time, so the button and both labels are unpolished
        // and polished again to take the new class.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    row.button->update();
}

void NameSuggestionList::select(int index)
{
    // Out-of-range indexes and the current row are ignored, so an empty list never touches m_rows.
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
    // Wraps round. With 4 items, row 0 goes to (0 + 4 - 1) % 4 = 3, the last row; adding count
    // keeps the operand non-negative.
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
        // Only the shown rows are checked, so a hidden surplus row is never selected.
        for (int i = 0; i < m_items.size(); ++i)
            if (m_rows[i].button == watched)
                select(i);
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace rq::editor

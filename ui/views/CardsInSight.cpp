/*
 * Shows one card per record of a list in a grid of equal columns, making card widgets only for the
 * rows near the enclosing scroll area's viewport. cellsFor works out columns and row height from a
 * hidden measuring card, and cellRect turns a list place into a pixel rectangle. placeCards runs
 * on show, on resize and on the scroll bar's signals: it moves cards that are out of reach into a
 * spare pool, then fills the places in reach from that pool through cardAt. m_made is indexed by
 * list place, and m_pinned keeps one card made until it comes into reach. The Tab handlers walk
 * each card's controls in place order, making cards and scrolling to them as they are reached.
 */
#include "ui/views/CardsInSight.h"

#include "ui/theme/ThemeTable.h"
#include "ui/views/ScrollFollow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace rq::views {

namespace {

// A widget counts as a Tab stop only while its policy includes Tab focus and it is enabled and
// visible, so the hidden controls of released cards are skipped.
bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

// Scrolls `area` up or down so that `widget`, in its content, is in sight.
void scrollToWidget(QAbstractScrollArea *area, QWidget *widget)
{
    // Only a QScrollArea has a content widget to map into; any other scroll area, a null area, or
    // a widget outside the content leaves the scroll bar as it is.
    auto *scroll = qobject_cast<QScrollArea *>(area);
    if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(widget))
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    const int top = widget->mapTo(scroll->widget(), QPoint(0, 0)).y();
    const int room = scroll->viewport()->height();
    // A widget above the visible part, or taller than the viewport, gets its top aligned with the
    // viewport's top. Otherwise one whose bottom is below the viewport gets its bottom aligned:
    // top 1000, height 150, value 600, room 400 gives 1150 > 1000, so the value becomes 750.
    if (top < bar->value() || widget->height() > room)
        bar->setValue(top);
    else if (top + widget->height() > bar->value() + room)
        bar->setValue(top + widget->height() - room);
}

// An event filter parented to the page, so it lives exactly as long as the page.
class OpaquePage : public QObject
{
public:
    explicit OpaquePage(QWidget *page) : QObject(page)
    {
        // Qt then skips clearing the page before painting it, so the filter's fill is the only
        // background.
        page->setAttribute(Qt::WA_OpaquePaintEvent);
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the paint event before the page's own paint handler. It fills only the
        // damaged rect and returns false, so the page still paints its content over the fill.
        if (event->type() == QEvent::Paint) {
            auto *page = static_cast<QWidget *>(watched);
            QPainter painter(page);
            painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), theme::themeColors().bgSecondary);
        }
        return false;
    }
};

} // namespace

void paintOpaqueBackground(QWidget *page)
{
    // The page takes ownership through the QObject parent, so the pointer needs no keeping; each
    // call installs one more filter.
    new OpaquePage(page);
}

// m_list starts as an empty array, so count() is 0 until setRecords runs.
CardsInSight::CardsInSight(int minColumnWidth, int gap, Cards cards, QWidget *parent)
    : QWidget(parent), m_minColumn(minColumnWidth), m_gap(gap), m_cards(std::move(cards)), m_list(core::Value::emptyArray())
{
    setObjectName(QStringLiteral("cardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width set, enclosing layouts ask heightForWidth for the grid's height at
    // each width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tab into the grid goes on to the first card's first control, Shift+Tab to the last card's last.
    setFocusPolicy(Qt::TabFocus);
    // The measuring card comes from the same factory as the others but never enters m_made, so it
    // is never placed or released.
    m_measure = m_cards.make(this);
    m_measure->hide();
}

int CardsInSight::columnCount() const
{
    return cellsFor(width()).columns;
}

CardsInSight::Cells CardsInSight::cellsFor(int width) const
{
    Cells cells;
    // Example: width 1000, minimum 300, gap 20 gives (1020) / 320 = 3 columns, each (1000 - 40) /
    // 3 = 320 wide. The count never drops below 1.
    cells.columns = std::max(1, (width + m_gap) / (m_minColumn + m_gap));
    cells.columnWidth = double(width - m_gap * (cells.columns - 1)) / cells.columns;
    // The height is cached per width; the cache fields are mutable because const heightForWidth
    // calls this. Style and font changes reset m_measuredWidth to -1 to force a new measurement.
    if (width != m_measuredWidth) {
        m_measure->ensurePolished();
        // cellRect rounds cell edges, so a card ends up floor or floor + 1 pixels wide. The row
        // height is the taller of the two (for example the heights at 320 and 321 when the column
        // is 320.4), so either card fits.
        const int narrow = std::max(0, int(std::floor(cells.columnWidth)));
        m_measuredHeight = std::max(m_cards.height(m_measure, narrow), m_cards.height(m_measure, narrow + 1));
        m_measuredWidth = width;
    }
    cells.rowHeight = m_measuredHeight;
    return cells;
}

QRect CardsInSight::cellRect(std::size_t index, const Cells &cells) const
{
    // With 3 columns, index 7 falls in row 2, column 1.
    const int column = int(index % std::size_t(cells.columns));
    const int row = int(index / std::size_t(cells.columns));
    // Both edges are rounded from fractional positions, so neighbouring widths differ by at most a
    // pixel. With column width 320.5 and gap 20, column 0 spans 0 to 321 and column 1 spans 341 to
    // 661.
    const int left = int(std::lround(column * (cells.columnWidth + m_gap)));
    const int right = int(std::lround(column * (cells.columnWidth + m_gap) + cells.columnWidth));
    const int top = row * (cells.rowHeight + m_gap);
    // A card is as tall as its own width needs, which can be less than the row height; rows are
    // still spaced by the row height.
    return QRect(left, top, right - left, m_cards.height(m_measure, right - left));
}

int CardsInSight::heightForWidth(int width) const
{
    const std::size_t n = count();
    // With no records the height is 0, which avoids the -1 gap count below.
    if (n == 0)
        return 0;
    const Cells cells = cellsFor(width);
    // Ceiling division: 7 records in 3 columns make 3 rows, so the height is 3 row heights plus 2
    // gaps.
    const int rows = int((n + std::size_t(cells.columns) - 1) / std::size_t(cells.columns));
    return rows * cells.rowHeight + (rows - 1) * m_gap;
}

QSize CardsInSight::sizeHint() const
{
    // Before the first resize the width is 0, so the height is estimated for a single column of
    // the minimum width.
    const int w = width() > 0 ? width() : m_minColumn;
    return QSize(m_minColumn, heightForWidth(w));
}

void CardsInSight::showRecords(const core::Value &list, QWidget *emptyState, bool revealAdded)
{
    // The count before the change is the place of the first added record.
    const std::size_t before = count();
    const bool empty = list.items().empty();
    setRecords(list);
    emptyState->setVisible(empty);
    setVisible(!empty);
    // Only a list that grew reveals anything; replacing records with the same count scrolls
    // nowhere.
    if (revealAdded && count() > before)
        reveal(before);
}

void CardsInSight::setRecords(const core::Value &list)
{
    const std::size_t before = count();
    // Anything that is not an array is treated as an empty list.
    m_list = list.isArray() ? list : core::Value::emptyArray();
    const std::size_t n = count();
    // Cards past the new end go to the spare pool before the vector shrinks, since release reads
    // the slot it empties.
    while (m_made.size() > n) {
        release(m_made.size() - 1);
        m_made.pop_back();
    }
    // New places start empty; placeCards makes their cards when they come into reach.
    m_made.resize(n, nullptr);
    // A pinned place that no longer exists is dropped.
    if (m_pinned && *m_pinned >= n)
        m_pinned.reset();
    // Records may have changed or shifted, so every made card is shown the record now at its
    // place.
    for (std::size_t i = 0; i < n; ++i) {
        if (m_made[i])
            m_cards.show(m_made[i], m_list.at(i), i);
    }
    // The grid's height depends only on the count and the width, so the layout is told only when
    // the count changes.
    if (n != before)
        updateGeometry();
    placeCards();
}

std::optional<std::size_t> CardsInSight::indexOf(const QWidget *widget) const
{
    // Only made cards can contain widgets; the first card that matches wins.
    for (std::size_t i = 0; i < m_made.size(); ++i) {
        if (m_made[i] && (m_made[i] == widget || m_made[i]->isAncestorOf(widget)))
            return i;
    }
    return std::nullopt;
}

std::vector<QWidget *> CardsInSight::madeCards() const
{
    std::vector<QWidget *> cards;
    for (QWidget *card : m_made) {
        if (card)
            cards.push_back(card);
    }
    return cards;
}

bool CardsInSight::event(QEvent *event)
{
    switch (event->type()) {
    // On show the parents are set, so the scroll area can be found before placing.
    case QEvent::Show:
        watchScrollArea();
        placeCards();
        break;
    case QEvent::Resize:
        // A new width can change the column count and so every cell.
        placeCards();
        break;
    case QEvent::StyleChange:
    case QEvent::FontChange:
        // Forces cellsFor to measure again, and asks the layout for a new height.
        m_measuredWidth = -1;
        updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CardsInSight::watchScrollArea()
{
    // The lookup runs once. m_area is a QPointer, so it turns null if the area is destroyed, and
    // the next show looks again.
    if (m_area)
        return;
    // Finds the nearest enclosing scroll area.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
            m_area = area;
            break;
        }
    }
    if (!m_area)
        return;
    // Placed before the scrolled content is painted, so no frame shows a card missing.
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCards(); });
    // A range change (content growing, viewport resizing) can move the reach without changing the
    // scroll value.
    connect(m_area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeCards(); });
}

// Makes the cards of the rows within a screen's height of the viewport, shows other records in
// those that went out of reach, and puts every card made in its cell.
void CardsInSight::placeCards()
{
    // m_placing blocks re-entry, since the geometry and show calls below can set off scroll-bar
    // signals that call back here.
    if (m_placing || !isVisible() || !m_area || count() == 0)
        return;
    m_placing = true;
    const Cells cells = cellsFor(width());
    QWidget *viewport = m_area->viewport();
    // The viewport's top in grid coordinates. The reach runs from one viewport height above it to
    // one below the visible part.
    const int top = mapFrom(viewport, QPoint(0, 0)).y();
    const int reachTop = top - viewport->height();
    const int reachBottom = top + 2 * viewport->height();
    const int step = std::max(1, cells.rowHeight + m_gap);
    // Example: viewport 600 high, top 1000, step 220 (rows 200, gap 20). reachTop 400 gives row 1
    // and reachBottom 2200 gives row 10, so with 3 columns places 3 up to 33, clamped to the
    // count, are in reach.
    const int firstRow = std::max(0, reachTop / step);
    const int lastRow = std::max(-1, reachBottom / step);
    const std::size_t first = std::min(count(), std::size_t(firstRow) * std::size_t(cells.columns));
    const std::size_t end = std::min(count(), std::size_t(lastRow + 1) * std::size_t(cells.columns));
    // A pinned card that has come into reach needs no pin any more.
    if (m_pinned && *m_pinned >= first && *m_pinned < end)
        m_pinned.reset();

    // The card holding the focus is kept made, so the focus is not left on a hidden widget.
    QWidget *focus = QApplication::focusWidget();
    // Releasing comes first, so the cards made next can reuse the freed widgets instead of new
    // ones.
    for (std::size_t i = 0; i < m_made.size(); ++i) {
        QWidget *card = m_made[i];
        if (!card || (i >= first && i < end) || m_pinned == i)
            continue;
        if (focus && (card == focus || card->isAncestorOf(focus)))
            continue;
        release(i);
    }
    for (std::size_t i = first; i < end; ++i) {
        if (!m_made[i])
            cardAt(i);
    }
    // Every made card is placed, including pinned and focused cards outside the reach, since the
    // cell sizes may have changed.
    for (std::size_t i = 0; i < m_made.size(); ++i) {
        if (m_made[i]) {
            const QRect cell = cellRect(i, cells);
            if (m_made[i]->geometry() != cell)
                m_made[i]->setGeometry(cell);
        }
    }
    m_placing = false;
}

// Returns null only for a place past the end. Otherwise it returns the existing card, or takes a
// spare, binds it to the record, places it and shows it.
QWidget *CardsInSight::cardAt(std::size_t index)
{
    if (index >= m_made.size())
        return nullptr;
    if (QWidget *card = m_made[index])
        return card;
    QWidget *card = takeSpare();
    m_made[index] = card;
    m_cards.show(card, m_list.at(index), index);
    card->setGeometry(cellRect(index, cellsFor(width())));
    card->show();
    return card;
}

QWidget *CardsInSight::takeSpare()
{
    // The pool is used last in, first out. New widgets are made only when it is empty, so the
    // widget count grows only to the most cards ever needed at once.
    if (!m_spare.empty()) {
        QWidget *card = m_spare.back();
        m_spare.pop_back();
        return card;
    }
    return m_cards.make(this);
}

// The widget is hidden and pooled, not deleted; an empty place is left as it is.
void CardsInSight::release(std::size_t index)
{
    QWidget *card = m_made[index];
    if (!card)
        return;
    card->hide();
    m_made[index] = nullptr;
    m_spare.push_back(card);
}

// Collects all descendants in findChildren's order, not by their position on screen.
QList<QWidget *> CardsInSight::controlsOf(const QWidget *card)
{
    QList<QWidget *> controls;
    for (QWidget *child : card->findChildren<QWidget *>()) {
        if (takesTabFocus(child))
            controls.push_back(child);
    }
    return controls;
}

void CardsInSight::focusControl(std::size_t index, const QString &control, Qt::FocusReason reason)
{
    // Places past the end are ignored.
    if (index >= count())
        return;
    QWidget *card = cardAt(index);
    // Pinned so that a placeCards pass before the deferred scroll does not release this card.
    m_pinned = index;
    // Looks the control up by object name. One that is missing or cannot take Tab focus falls back
    // to the card's first Tab stop.
    QWidget *target = card->findChild<QWidget *>(control);
    if (!target || !takesTabFocus(target)) {
        const QList<QWidget *> controls = controlsOf(card);
        target = controls.isEmpty() ? nullptr : controls.first();
    }
    if (target)
        target->setFocus(reason);
    reveal(index);
}

// The place is pinned now, while the scroll waits for a zero-delay timer, because the layouts have
// not yet given the grid its new size.
void CardsInSight::reveal(std::size_t index)
{
    if (index >= count())
        return;
    m_pinned = index;
    QTimer::singleShot(0, this, [this, index] {
        // Layouts nested in the page place the grid over several passes; all of them first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The list may have shrunk or the scroll area gone while the timer waited.
        if (index >= count() || !m_area)
            return;
        QWidget *card = cardAt(index);
        // Placed again, since the layout passes just flushed may have changed the width.
        card->setGeometry(cellRect(index, cellsFor(width())));
        scrollToWidget(m_area, card);
    });
}

void CardsInSight::focusAfterRemoval(std::size_t place, const QString &control, QWidget *whenEmpty)
{
    if (count() == 0) {
        if (whenEmpty)
            whenEmpty->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The place is clamped to the last record: after removing place 4 of 5, the focus goes to
    // place 3.
    focusControl(std::min(place, count() - 1), control, Qt::OtherFocusReason);
}

// The grid takes focus only as an entry point. Tab passes it to the first card's first control and
// Shift+Tab to the last card's last control; other focus reasons leave it on the grid.
void CardsInSight::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (count() == 0)
        return;
    if (event->reason() == Qt::TabFocusReason)
        moveFocus(0, 0, true);
    else if (event->reason() == Qt::BacktabFocusReason)
        moveFocus(count() - 1, -1, false);
}

// Gives the focus to control `control` of the card of `index` (-1: its last), scrolled into
// sight; false when the card has no control to take it.
bool CardsInSight::moveFocus(std::size_t index, int control, bool next)
{
    QWidget *card = cardAt(index);
    if (!card)
        return false;
    const QList<QWidget *> controls = controlsOf(card);
    if (controls.isEmpty())
        return false;
    // A control index past the end falls back to the first control.
    QWidget *target = control < 0 ? controls.last() : controls.value(control, controls.first());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Scrolls at once, unlike reveal; with no QScrollArea nothing scrolls.
    scrollToWidget(m_area, card);
    return true;
}

// Tab moves to the next control in the same card, then to the first control of the next card (made
// if needed), then out of the grid. Shift+Tab does the same in reverse.
bool CardsInSight::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    const std::optional<std::size_t> index = focus ? indexOf(focus) : std::nullopt;
    if (!index)
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> controls = controlsOf(m_made[*index]);
    int at = 0;
    // Matches ancestors too, so an inner widget of a control still finds that control's position.
    while (at < controls.size() && controls[at] != focus && !controls[at]->isAncestorOf(focus))
        ++at;
    const int step = next ? 1 : -1;
    if (at + step >= 0 && at + step < controls.size()) {
        controls[at + step]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // A neighbouring card with no controls makes moveFocus fail, and the focus then leaves the
    // grid rather than trying further cards.
    if (next && *index + 1 < count() && moveFocus(*index + 1, 0, true))
        return true;
    if (!next && *index > 0 && moveFocus(*index - 1, -1, false))
        return true;
    if (QWidget *outside = controlOutside(next)) {
        outside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

// The control that comes after the grid (or before it) in the window's Tab order.
QWidget *CardsInSight::controlOutside(bool next) const
{
    // Walks the focus chain from the grid, skipping widgets inside it and those of other windows,
    // and stops when the walk comes back to the grid.
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!isAncestorOf(w) && w->window() == window() && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

} // namespace rq::views

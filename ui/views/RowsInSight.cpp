/*
 * Keeps a column of equal rows in which only the places in sight of the enclosing scroll area,
 * plus the row holding focus, have bound widgets. setList stores the records and count. placeRows
 * then finds the visible places through placesInSight. It moves bound rows outside them into the
 * free pool and binds missing places through takeFreeRow, m_make and m_show. measure takes one row
 * height from a probe row before any place is computed, and pitch (height plus spacing) turns a
 * place into a y offset. Event filters on every row's Tab stops and on the neighbours drive focus:
 * focusNextPrevChild walks stops in list order, and giveFocus marks the column's own moves so the
 * FocusIn filter and enterList leave them alone.
 */
#include "ui/views/RowsInSight.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace rq::views {

namespace {

// Any Ctrl, Alt or Meta modifier means no Tab step at all; backward accepts both Key_Backtab and
// Key_Tab with Shift, so Shift+Tab counts however it arrives.
bool isTabKey(const QKeyEvent *key, bool forward)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (forward)
        return key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
}

// A null, disabled or hidden widget, or one whose focus policy lacks TabFocus, cannot be a target
// for a Tab step.
bool takesTab(const QWidget *widget)
{
    return widget && widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

RowsInSight::RowsInSight(MakeRow make, ShowRow show, TabStops stops, QWidget *parent)
    : QWidget(parent), m_make(std::move(make)), m_show(std::move(show)), m_stops(std::move(stops))
{
    setObjectName(QStringLiteral("rowsInSight"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the rows' controls take focus, never the column itself.
    setFocusPolicy(Qt::NoFocus);
    // Every focus change in the application reaches enterList, which acts only when focus enters
    // the column from outside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { enterList(old, now); });
}

RowsInSight::~RowsInSight()
{
    // The neighbours are held by QPointer, so one already destroyed reads as null and is skipped.
    if (m_before)
        m_before->removeEventFilter(this);
    if (m_after)
        m_after->removeEventFilter(this);
}

void RowsInSight::setSpacing(int spacing)
{
    m_spacing = spacing;
    // Spacing is part of pitch, so the height in sizeHint changes with it.
    updateGeometry();
}

void RowsInSight::setNeighbours(QWidget *before, QWidget *after, QWidget *whenEmpty)
{
    m_before = before;
    m_after = after;
    m_whenEmpty = whenEmpty;
    // Only before and after are filtered, for their Tab keys; whenEmpty only ever receives focus.
    for (QWidget *neighbour : {before, after}) {
        if (neighbour)
            neighbour->installEventFilter(this);
    }
}

bool RowsInSight::setList(const core::Value &list)
{
    // Anything that is not an array is shown as an empty list, so the count becomes 0.
    const core::Value shown = list.isArray() ? list : core::Value::emptyArray();
    // The same array again returns false without touching any row; while m_list is not yet an
    // array this check never returns early.
    if (m_list.isArray() && shown.isSameAs(m_list))
        return false;
    // Measuring before the count changes makes sure the row height exists before any geometry is
    // worked out; on first use it creates the probe row.
    measure();
    m_list = shown;
    const std::size_t oldCount = m_count;
    m_count = m_list.items().size();

    // A row whose place is gone hands its focus on before it is freed.
    int lostStop = -1;
    for (const Bound &bound : m_bound) {
        if (bound.index >= m_count && holdsFocus(bound.row))
            lostStop = focusedStop();
    }
    // With 5 rows cut to 3 and the focus at stop 2 of row 4, focusAfterRemoval(3, 2) clamps to the
    // last place and focuses stop 2 of row 2; this runs before the focused row is hidden.
    if (lostStop >= 0)
        focusAfterRemoval(m_count, lostStop);
    // Rows past the new end are hidden and pooled. Every remaining bound row is shown again with
    // the record now at its place, since the records may differ even when the count does not.
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (it->index >= m_count) {
            it->row->hide();
            m_free.push_back(it->row);
            it = m_bound.erase(it);
        } else {
            showBound(*it);
            ++it;
        }
    }
    // Only a changed count changes the height that sizeHint reports.
    if (oldCount != m_count)
        updateGeometry();
    placeRows();
    return true;
}

const core::Value &RowsInSight::recordAt(std::size_t index) const
{
    return m_list.at(index);
}

std::optional<QString> RowsInSight::idAt(std::size_t index) const
{
    const core::Value &record = recordAt(index);
    // A record that is not an object has no id; for an object, the text of its id field is
    // returned whatever that field holds.
    if (!record.isObject())
        return std::nullopt;
    return record["id"].toQString();
}

std::optional<std::size_t> RowsInSight::indexOf(const QWidget *row) const
{
    // A row in the free pool is not in m_bound, so it yields nullopt.
    for (const Bound &bound : m_bound) {
        if (bound.row == row)
            return bound.index;
    }
    return std::nullopt;
}

QWidget *RowsInSight::rowAt(std::size_t index)
{
    // Past the end there is no row. Otherwise a bound row is reused, and only a missing place is
    // bound, which also shows and positions it.
    if (index >= m_count)
        return nullptr;
    for (const Bound &bound : m_bound) {
        if (bound.index == index)
            return bound.row;
    }
    return bind(index);
}

QWidget *RowsInSight::focusedRow() const
{
    for (const Bound &bound : m_bound) {
        if (holdsFocus(bound.row))
            return bound.row;
    }
    return nullptr;
}

int RowsInSight::focusedStop() const
{
    QWidget *row = focusedRow();
    if (!row)
        return -1;
    // The focus may sit inside a stop, so a stop containing it also matches.
    const QWidget *focus = window()->focusWidget();
    const std::vector<QWidget *> stops = m_stops(row);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == focus || stops[i]->isAncestorOf(focus))
            return int(i);
    }
    return -1;
}

void RowsInSight::revealSoon(std::size_t index)
{
    // A zero timer runs after the events already queued, such as the layout requests from a list
    // that just grew.
    QTimer::singleShot(0, this, [this, index] {
        // The column grows when the posted layout requests run; all of them first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrollToShow(index);
    });
}

void RowsInSight::revealPending()
{
    // The pending place is cleared before scrolling, and scrollToShow stores it again if the row
    // still does not fit, so each rangeChanged tries once more.
    if (const std::optional<std::size_t> index = std::exchange(m_reveal, std::nullopt))
        scrollToShow(*index);
}

bool RowsInSight::inSight(std::size_t index) const
{
    // The row's top in viewport coordinates: place times pitch, mapped through the column's offset
    // in the scrolled page.
    const int top = mapTo(m_area->viewport(), QPoint(0, int(index) * pitch())).y();
    // The whole row must fit: with a 300 px viewport and 60 px rows, a top of 250 is not in sight
    // because 310 exceeds 300.
    return top >= 0 && top + m_rowHeight <= m_area->viewport()->height();
}

void RowsInSight::focusStop(std::size_t index, int stop, Qt::FocusReason reason)
{
    if (index >= m_count)
        return;
    // Scrolling first puts the row in the range placeRows keeps, and rowAt binds it if it is not
    // bound yet.
    scrollToShow(index);
    QWidget *row = rowAt(index);
    std::vector<QWidget *> stops = m_stops(row);
    if (stops.empty())
        return;
    // A stop past either end is clamped, so INT_MAX picks the row's last stop and a negative stop
    // its first.
    stop = std::clamp(stop, 0, int(stops.size()) - 1);
    giveFocus(stops[std::size_t(stop)], reason);
}

void RowsInSight::giveFocus(QWidget *widget, Qt::FocusReason reason)
{
    // While setFocus delivers its FocusIn and focusChanged, the flag is set, so the filter records
    // no arrival and enterList ignores the move; the old value is restored so an enclosing call
    // keeps its own flag.
    const bool wasMoving = std::exchange(m_movingFocus, true);
    widget->setFocus(reason);
    m_movingFocus = wasMoving;
}

void RowsInSight::focusAfterRemoval(std::size_t index, int stop)
{
    // With no rows left, the focus goes to whenEmpty if one was given; otherwise it stays where it
    // is.
    if (m_count == 0) {
        if (m_whenEmpty)
            giveFocus(m_whenEmpty, Qt::OtherFocusReason);
        return;
    }
    // A place at or past the end falls back to the last row.
    focusStop(std::min(index, m_count - 1), stop);
}

QSize RowsInSight::sizeHint() const
{
    // n rows have n-1 gaps: 10 rows of 60 px with 14 px spacing give 10*74-14 = 726 px, and an
    // empty list is 0 high.
    const int height = m_count == 0 ? 0 : int(m_count) * pitch() - m_spacing;
    return {m_rowMinWidth, height};
}

QSize RowsInSight::minimumSizeHint() const
{
    // The column never asks for less than its full height; the enclosing area does the scrolling.
    return sizeHint();
}

bool RowsInSight::event(QEvent *event)
{
    // On reparenting, the old area's connections and viewport filter are dropped, so
    // watchScrollArea finds the new ancestor on the next placeRows or scrollToShow.
    if (event->type() == QEvent::ParentChange && m_area) {
        disconnect(m_area->verticalScrollBar(), nullptr, this, nullptr);
        m_area->viewport()->removeEventFilter(this);
        m_area = nullptr;
    }
    return QWidget::event(event);
}

bool RowsInSight::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize changes which places are in sight; the viewport's events are never
    // consumed.
    if (m_area && watched == m_area->viewport()) {
        if (event->type() == QEvent::Resize)
            placeRows();
        return false;
    }
    // Tab from before goes to the first row's first stop, and Shift+Tab from after to the last
    // row's last stop. The key is consumed so the window's own focus chain does not move as well,
    // and with no rows the keys pass untouched.
    if (event->type() == QEvent::KeyPress && m_count > 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_before && isTabKey(key, true)) {
            focusStop(0, 0, Qt::TabFocusReason);
            return true;
        }
        if (watched == m_after && isTabKey(key, false)) {
            focusStop(m_count - 1, INT_MAX, Qt::BacktabFocusReason);
            return true;
        }
        return false;
    }
    // A row kept bound only because it held the focus may now be freed; placing waits a turn so
    // the new focus holder is known first.
    if (event->type() == QEvent::FocusOut) {
        placeRowsSoon();
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // The walk climbs from the stop's parent to the column's direct child, which is its row; a
        // widget in no bound row, such as a neighbour, is left alone.
        auto *widget = qobject_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const QWidget *row = widget ? widget->parentWidget() : nullptr;
        while (row && row->parentWidget() != this)
            row = row->parentWidget();
        const std::optional<std::size_t> index = indexOf(row);
        if (!index)
            return false;
        // Only arrivals not made by giveFocus record their reason, which enterList reads when
        // focusChanged follows.
        if (!m_movingFocus)
            m_arrival = reason;
        // Keyboard, shortcut and programmatic arrivals scroll the row into sight; mouse and
        // window-activation arrivals leave the scroll position as it is.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason
            || reason == Qt::ShortcutFocusReason)
            scrollToShow(*index);
    }
    return false;
}

void RowsInSight::enterList(QWidget *old, QWidget *now)
{
    // Acts only when focus moves from outside the column to inside it, with rows present, and not
    // as the column's own move.
    if (m_movingFocus || !now || !isAncestorOf(now) || (old && isAncestorOf(old)) || m_count == 0)
        return;
    // Tab came from outside the list along the window's order, which does not know the rows'
    // order: the list is entered at its first control, or at its last going back.
    if (m_arrival == Qt::TabFocusReason)
        focusStop(0, 0, Qt::TabFocusReason);
    else if (m_arrival == Qt::BacktabFocusReason)
        focusStop(m_count - 1, INT_MAX, Qt::BacktabFocusReason);
}

bool RowsInSight::focusNextPrevChild(bool next)
{
    QWidget *row = focusedRow();
    const std::optional<std::size_t> index = indexOf(row);
    if (!index)
        return QWidget::focusNextPrevChild(next);
    const int stop = focusedStop();
    const std::vector<QWidget *> stops = m_stops(row);
    // The next stop in the same row comes first. A focus in the row but on no stop (stop -1) goes
    // straight to the neighbouring row, and leaveList handles both ends. For example, Tab from
    // stop 6 of a row with 7 stops goes to stop 0 of the next row.
    const int following = stop + (next ? 1 : -1);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (stop >= 0 && following >= 0 && following < int(stops.size()))
        giveFocus(stops[std::size_t(following)], reason);
    else if (next && *index + 1 < m_count)
        focusStop(*index + 1, 0, reason);
    else if (!next && *index > 0)
        focusStop(*index - 1, INT_MAX, reason);
    else
        leaveList(next);
    // The step is always reported as handled, including when leaveList fell back to QWidget's
    // chain.
    return true;
}

void RowsInSight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Size, position and first showing each change which places are in sight.
    placeRows();
}

void RowsInSight::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeRows();
}

void RowsInSight::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeRows();
}

void RowsInSight::measure()
{
    // Measured once: every row is taken to share the probe's height.
    if (m_rowHeight > 0)
        return;
    // The probe is a real row from the pool and goes back into it, so the first bind reuses it.
    QWidget *probe = takeFreeRow();
    probe->ensurePolished();
    // At least 1 px, so pitch, which placesInSight divides by, is never zero when spacing is 0.
    m_rowHeight = std::max(1, probe->sizeHint().height());
    m_rowMinWidth = probe->minimumSizeHint().width();
    m_free.push_back(probe);
    updateGeometry();
}

void RowsInSight::watchScrollArea()
{
    if (m_area)
        return;
    // The nearest QAbstractScrollArea ancestor is used. Scrolling rebinds rows, and a range change
    // retries a pending reveal.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            m_area = area;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(); });
            connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { revealPending(); });
            area->viewport()->installEventFilter(this);
            return;
        }
    }
}

void RowsInSight::placeRows()
{
    watchScrollArea();
    measure();
    const auto [first, end] = placesInSight();
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        // Rows outside the range are pooled unless they hold the focus, which keeps a field being
        // typed in bound while it is scrolled away.
        if ((it->index < first || it->index >= end) && !holdsFocus(it->row)) {
            it->row->hide();
            m_free.push_back(it->row);
            it = m_bound.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = first; i < end; ++i)
        rowAt(i);
    for (const Bound &bound : m_bound) {
        const QRect place(0, int(bound.index) * pitch(), width(), m_rowHeight);
        // Rows already in their place are not moved.
        if (bound.row->geometry() != place)
            bound.row->setGeometry(place);
    }
}

void RowsInSight::placeRowsSoon()
{
    // Requests within one turn of the event loop collapse into one placeRows.
    if (m_placePending)
        return;
    m_placePending = true;
    QTimer::singleShot(0, this, [this] {
        m_placePending = false;
        placeRows();
    });
}

std::pair<std::size_t, std::size_t> RowsInSight::placesInSight() const
{
    if (m_count == 0)
        return {0, 0};
    QRect sight;
    // Without a scroll area, the window's whole area counts as in sight.
    if (m_area)
        sight = QRect(mapFrom(m_area->viewport(), QPoint(0, 0)), m_area->viewport()->size());
    else
        sight = QRect(mapFrom(window(), QPoint(0, 0)), window()->size());
    // One row beyond each edge, so a row coming into sight is ready before it shows.
    const long top = long(sight.top()) - m_rowHeight;
    const long bottom = long(sight.bottom()) + m_rowHeight;
    // With pitch 74, rows of 60 and a viewport at column y 500, 300 high (bottom 799): top 440
    // gives first 5 and bottom 859 gives end 12, so places 5 to 11 are bound.
    const long first = std::clamp(top / pitch(), 0L, long(m_count));
    const long end = std::clamp(bottom / pitch() + 1, 0L, long(m_count));
    // end is raised to first so the range is never reversed.
    return {std::size_t(first), std::size_t(std::max(first, end))};
}

QWidget *RowsInSight::bind(std::size_t index)
{
    QWidget *row = takeFreeRow();
    // The row is recorded before showBound and placed at its slot before it is shown.
    m_bound.push_back({row, index});
    showBound(m_bound.back());
    row->setGeometry(0, int(index) * pitch(), width(), m_rowHeight);
    row->show();
    return row;
}

QWidget *RowsInSight::takeFreeRow()
{
    // Pooled rows are reused first. A new row is made only when the pool is empty; it stays hidden
    // until bound, and its stops are filtered once for its whole life.
    if (!m_free.empty()) {
        QWidget *row = m_free.back();
        m_free.pop_back();
        return row;
    }
    QWidget *row = m_make();
    row->hide();
    for (QWidget *stop : m_stops(row))
        stop->installEventFilter(this);
    return row;
}

void RowsInSight::showBound(const Bound &bound)
{
    m_show(bound.row, recordAt(bound.index), bound.index);
}

void RowsInSight::scrollToShow(std::size_t index)
{
    watchScrollArea();
    if (!m_area || index >= m_count)
        return;
    // A column that has not taken its height yet (its list just grew or came on screen) is laid
    // out first, so the row's place is where it will be.
    if (height() != sizeHint().height())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = m_area->verticalScrollBar();
    const int top = mapTo(m_area->viewport(), QPoint(0, int(index) * pitch())).y();
    const int room = m_area->viewport()->height();
    // A row above the top, or taller than the viewport, is aligned to the top. One below the
    // bottom is scrolled just enough: a top of 280 in a 300 px viewport with 60 px rows scrolls by
    // 40.
    if (top < 0 || m_rowHeight > room)
        bar->setValue(bar->value() + top);
    else if (top + m_rowHeight > room)
        bar->setValue(bar->value() + top + m_rowHeight - room);
    // The page's scroll range may take the row only after a later layout pass; the row is brought
    // into sight again when it does.
    if (!inSight(index) && m_rowHeight <= room)
        m_reveal = index;
}

bool RowsInSight::holdsFocus(const QWidget *row) const
{
    const QWidget *focus = window()->focusWidget();
    return focus && row->isAncestorOf(focus);
}

void RowsInSight::leaveList(bool forward)
{
    // Forward goes to after or, when none was given, to the next Tab-taking widget after before in
    // the focus chain; backward goes to before. A target that cannot take Tab falls back to
    // QWidget's own chain.
    QWidget *target = forward ? (m_after ? m_after.data() : nextAfterList()) : m_before.data();
    if (takesTab(target))
        giveFocus(target, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        QWidget::focusNextPrevChild(forward);
}

QWidget *RowsInSight::nextAfterList() const
{
    if (!m_before)
        return nullptr;
    // The walk skips the column and its rows and stops after one full turn of the chain.
    for (QWidget *w = m_before->nextInFocusChain(); w && w != m_before; w = w->nextInFocusChain()) {
        if (w != this && !isAncestorOf(w) && takesTab(w))
            return w;
    }
    return nullptr;
}

} // namespace rq::views

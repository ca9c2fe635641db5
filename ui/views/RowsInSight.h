#pragma once

#include "ui/core/Value.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace rq::views {

// A column of equal rows, one for each record of a list, in which only the rows in sight of the
// scrolling area around it exist as widgets: a small pool of row widgets is bound to the records
// in sight and bound anew as the area scrolls, so showing, scrolling and leaving a list of
// thousands costs what its screenful costs. A row is kept by its place in the list, as a row of
// widgets would be: while the list changes, the row at a place shows the record now there.
//
// The row that holds the keyboard focus stays bound whether it is in sight or not, so a field
// being typed in keeps its caret. Tab and Shift+Tab go through the rows' controls in list order,
// bringing each row into sight as they reach it, and leave the list for the widgets given as its
// neighbours.
class RowsInSight : public QWidget
{
    Q_OBJECT

public:
    // Builds a row widget, with this column as its parent, and wires its handlers.
    using MakeRow = std::function<QWidget *()>;
    // Shows the record at a place in its row.
    using ShowRow = std::function<void(QWidget *row, const core::Value &record, std::size_t index)>;
    // The row's controls that Tab reaches, in reading order.
    using TabStops = std::function<std::vector<QWidget *>(QWidget *row)>;

    RowsInSight(MakeRow make, ShowRow show, TabStops stops, QWidget *parent = nullptr);
    ~RowsInSight() override;

    // The space between two rows.
    void setSpacing(int spacing);
    // The control that Tab leaves for the first row and that Shift+Tab from the first row goes
    // back to; and the one that follows the last row (none: the one that follows `before` in the
    // window's order). `whenEmpty` takes the focus when the row holding it goes with the last record.
    void setNeighbours(QWidget *before, QWidget *after, QWidget *whenEmpty);

    // Shows the records of `list` (anything but a list shows as empty); false when that list is
    // shown already.
    bool setList(const core::Value &list);
    const core::Value &list() const { return m_list; }
    std::size_t count() const { return m_count; }
    const core::Value &recordAt(std::size_t index) const;
    std::optional<QString> idAt(std::size_t index) const;

    // The place whose record `row` shows; nullopt for a row that shows none.
    std::optional<std::size_t> indexOf(const QWidget *row) const;
    // The row showing the record at `index`, bound now if it was not.
    QWidget *rowAt(std::size_t index);
    // The row whose controls hold the keyboard focus.
    QWidget *focusedRow() const;
    // The focus's Tab stop in its row; -1 when the focus is in no row.
    int focusedStop() const;

    // Scrolls the area so that the row at `index` is in sight, once the layouts have placed it.
    void revealSoon(std::size_t index);
    // Scrolls the row at `index` into sight now and gives its Tab stop `stop` the focus.
    void focusStop(std::size_t index, int stop, Qt::FocusReason reason = Qt::OtherFocusReason);
    // After the record at `index` went: the same stop of the row now there, or of the last row when
    // the list ends before it, or `whenEmpty` when the list is empty.
    void focusAfterRemoval(std::size_t index, int stop);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Bound
    {
        QWidget *row;
        std::size_t index;
    };

    void measure();
    void watchScrollArea();
    // Binds the rows in sight and frees the others.
    void placeRows();
    void placeRowsSoon();
    std::pair<std::size_t, std::size_t> placesInSight() const;
    QWidget *bind(std::size_t index);
    QWidget *takeFreeRow();
    void showBound(const Bound &bound);
    void scrollToShow(std::size_t index);
    void revealPending();
    bool inSight(std::size_t index) const;
    int pitch() const { return m_rowHeight + m_spacing; }
    bool holdsFocus(const QWidget *row) const;
    void leaveList(bool forward);
    void enterList(QWidget *old, QWidget *now);
    // Moves the focus as the list's own step, which the focus's arrival does not redirect.
    void giveFocus(QWidget *widget, Qt::FocusReason reason);
    QWidget *nextAfterList() const;

    MakeRow m_make;
    ShowRow m_show;
    TabStops m_stops;
    core::Value m_list;
    std::size_t m_count = 0;
    int m_spacing = 0;
    int m_rowHeight = 0;
    int m_rowMinWidth = 0;
    std::vector<Bound> m_bound;
    std::vector<QWidget *> m_free;
    QPointer<QAbstractScrollArea> m_area;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_after;
    QPointer<QWidget> m_whenEmpty;
    bool m_placePending = false;
    std::optional<std::size_t> m_reveal;
    bool m_movingFocus = false;
    Qt::FocusReason m_arrival = Qt::OtherFocusReason;
};

} // namespace rq::views

#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLayout;
class QWidget;

namespace rq::views {

// What the row synchroniser does whatever its rows are: placing rows in the layout, taking them
// out, and the list the rows show.
class RowSyncBase
{
public:
    // `layout` holds the rows in list order ahead of anything else it holds (an add button, say).
    explicit RowSyncBase(QLayout *layout) : m_layout(layout) {}

    // Told of the first new row whenever a later sync adds rows after those shown (the first
    // sync, which builds the rows of a list just shown, tells nothing).
    void setOnRowsAdded(std::function<void(QWidget *firstNew)> onAdded) { m_onAdded = std::move(onAdded); }

    // The list the rows show now. A row's handlers look their record up here by place when they
    // run, so they act on the record the row shows at that moment.
    const core::Value &shownList() const { return m_shown; }
    const core::Value &recordAt(std::size_t index) const { return m_shown.at(index); }
    // The id of the record at a row's place; nullopt when no record is there.
    std::optional<QString> idAt(std::size_t index) const;

protected:
    // Takes `list` as the shown list; false when it is the list already shown by the rows.
    bool take(const core::Value &list, bool hasRows);
    void place(QWidget *row, std::size_t index);
    // The row leaves the layout and the screen at once and is deleted once the event in progress
    // is over: it may be the row whose button is being clicked.
    void retire(QWidget *row);
    void tellAdded(QWidget *firstNew) const;

    bool m_synced = false;

private:
    std::function<void(QWidget *)> m_onAdded;
    QLayout *m_layout;
    core::Value m_shown;
};

// Keeps a view's row widgets in step with the records of its list: one row per record, in list
// order. Rows are kept by position, so a row and a field being typed in stay the same widgets
// while the list changes; rows are made for places that are new and retired from places that are
// gone, and every row is shown its record.
template<class Row>
class RowSync : public RowSyncBase
{
public:
    // Builds the row for a place (with the layout's widget as its parent) and wires its handlers.
    using MakeRow = std::function<Row *(std::size_t index)>;
    // Shows the record of a place in its row.
    using ShowRow = std::function<void(Row &row, const core::Value &record, std::size_t index)>;

    RowSync(QLayout *layout, MakeRow make, ShowRow show)
        : RowSyncBase(layout), m_make(std::move(make)), m_show(std::move(show))
    {
    }

    // Brings the rows in step with `list`; false when it was shown already and nothing was done.
    bool sync(const core::Value &list)
    {
        if (!take(list, !m_rows.empty()))
            return false;
        const core::Array &records = shownList().items();
        while (m_rows.size() > records.size()) {
            retire(m_rows.back());
            m_rows.pop_back();
        }
        const std::size_t firstNew = m_rows.size();
        while (m_rows.size() < records.size()) {
            Row *row = m_make(m_rows.size());
            place(row, m_rows.size());
            m_rows.push_back(row);
        }
        for (std::size_t i = 0; i < records.size(); ++i)
            m_show(*m_rows[i], records[i], i);
        if (m_synced && firstNew < m_rows.size())
            tellAdded(m_rows[firstNew]);
        m_synced = true;
        return true;
    }

    std::size_t size() const { return m_rows.size(); }
    Row *at(std::size_t index) const { return m_rows.at(index); }
    const std::vector<Row *> &rows() const { return m_rows; }

private:
    MakeRow m_make;
    ShowRow m_show;
    std::vector<Row *> m_rows;
};

} // namespace rq::views

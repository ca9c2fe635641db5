/*
 * Implements the part of RowSync that does not depend on the row type: deciding whether a list is
 * new, inserting and removing row widgets in the layout, and reporting added rows.
 */
#include "ui/views/RowSync.h"

#include <QBoxLayout>
#include <QLayout>
#include <QWidget>

namespace rq::views {

std::optional<QString> RowSyncBase::idAt(std::size_t index) const
{
    const core::Value &record = recordAt(index);
    if (!record.isObject())
        return std::nullopt;
    return record["id"].toQString();
}

bool RowSyncBase::take(const core::Value &list, bool hasRows)
{
    // With no rows yet, the list is always taken, so the first sync builds rows even for the list
    // already held.
    if (hasRows && list.isSameAs(m_shown) && list.kind() == m_shown.kind())
        return false;
    m_shown = list;
    return true;
}

void RowSyncBase::place(QWidget *row, std::size_t index)
{
    // Box layouts insert at the row's place, so rows stay ahead of trailing items; other layouts
    // append.
    if (auto *box = qobject_cast<QBoxLayout *>(m_layout))
        box->insertWidget(int(index), row);
    else
        m_layout->addWidget(row);
}

void RowSyncBase::tellAdded(QWidget *firstNew) const
{
    if (m_onAdded)
        m_onAdded(firstNew);
}

void RowSyncBase::retire(QWidget *row)
{
    m_layout->removeWidget(row);
    row->hide();
    // Deletion waits for the event loop, so a click handler still running inside the row returns
    // into a live widget.
    row->deleteLater();
}

} // namespace rq::views

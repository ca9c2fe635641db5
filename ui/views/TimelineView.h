#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

namespace rq::store {
class AppStore;
}

namespace rq::views {

class EmptyStateBox;
class ProductionPage;
class RowsInSight;

namespace Internal {
class TimelineRow;
}

// The shooting timeline: entries in their schedule order, each moved one place at a time. Only the
// entries in sight have rows of widgets.
class TimelineView : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineView(store::AppStore &store, QWidget *parent = nullptr);
    ~TimelineView() override;

    void addTimelineEvent();
    void updateTimelineEvent(const QString &id, const core::Value &changes);
    void deleteTimelineEvent(const QString &id);
    void moveTimelineEvent(long index, long offset);

private:
    Internal::TimelineRow *makeRow();
    void showList(const core::Value &list);
    // Runs a row's action on the record at its place, the focus following where the keyboard
    // expects it.
    void deleteAt(std::size_t index);
    void moveAt(std::size_t index, long offset);

    store::AppStore &m_store;
    ListSlice m_list;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    RowsInSight *m_rows = nullptr;
};

} // namespace rq::views

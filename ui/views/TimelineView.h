#pragma once

#include "ui/core/Value.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}

namespace rq::theme {
class IconButton;
}

namespace rq::views {

class EmptyStateBox;
class ProductionPage;

namespace Internal {
class TimelineRow;
}

// The list with the entry at `index` and its neighbour at index + offset exchanged; nullopt when
// the neighbour would fall outside the list.
std::optional<core::Value> withTimelineEventMoved(const core::Value &list, long index, long offset);

// The shooting timeline: entries in their schedule order, each moved one place at a time.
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

    // The parts a person sees, for tests and screenshots.
    QPushButton *addButton() const;
    bool showsEmptyState() const;
    EmptyStateBox *emptyState() const { return m_empty; }
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const;
    theme::IconButton *upButton(int index) const;
    theme::IconButton *downButton(int index) const;
    QLineEdit *timeField(int index) const;
    QLineEdit *titleField(int index) const;
    QLineEdit *locationField(int index) const;
    QLineEdit *notesField(int index) const;
    theme::IconButton *deleteButton(int index) const;

private:
    core::Value currentList() const;
    void writeList(const core::Value &list);
    void refresh();

    store::AppStore &m_store;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::vector<Internal::TimelineRow *> m_rows;
    core::Value m_shownList;
};

} // namespace rq::views

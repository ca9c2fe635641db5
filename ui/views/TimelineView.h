#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

#include <memory>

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
template<class Row>
class RowSync;

namespace Internal {
class TimelineRow;
}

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
    int rowCount() const;
    QWidget *row(int index) const;
    theme::IconButton *upButton(int index) const;
    theme::IconButton *downButton(int index) const;
    QLineEdit *timeField(int index) const;
    QLineEdit *titleField(int index) const;
    QLineEdit *locationField(int index) const;
    QLineEdit *notesField(int index) const;
    theme::IconButton *deleteButton(int index) const;

private:
    Internal::TimelineRow *makeRow(std::size_t index);

    store::AppStore &m_store;
    ListSlice m_list;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::unique_ptr<RowSync<Internal::TimelineRow>> m_rows;
};

} // namespace rq::views

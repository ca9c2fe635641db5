#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace rq::store {
class AppStore;
}

namespace rq::views {

class DetailPane;
class ListPane;
class RowsInSight;

namespace Internal {
class TaskRow;
}

// The project's checklists: the list of checklists with their progress on the left, the selected
// checklist's title and tasks on the right. Only the tasks in sight have rows of widgets.
class ChecklistsView : public QWidget
{
    Q_OBJECT

public:
    explicit ChecklistsView(store::AppStore &store, QWidget *parent = nullptr);
    ~ChecklistsView() override;

    void addChecklist();
    void renameChecklist(const QString &checklistId, const QString &title);
    // Asks first; removes the checklist only on yes.
    QCoro::Task<> deleteChecklist(QString checklistId);
    void addChecklistItem(const QString &checklistId);
    void updateChecklistItem(const QString &checklistId, const QString &taskId, const core::Value &changes);
    void deleteChecklistItem(const QString &checklistId, const QString &taskId);

    void select(const std::optional<QString> &id);

private:
    // The tasks of one checklist.
    ListSlice tasks(const QString &checklistId) const;
    QWidget *buildForm();
    QHBoxLayout *buildTitleRow(QWidget *form);
    void paintIconsInTheme();
    void connectControls();
    void refresh();
    bool showsChecklist() const;
    Internal::TaskRow *makeTaskRow();
    void deleteTaskAt(std::size_t index);

    store::AppStore &m_store;
    ListSlice m_list;
    std::optional<QString> m_selected;

    ListPane *m_pane = nullptr;
    std::unique_ptr<DetailPane> m_detail;
    QLineEdit *m_title = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_addTask = nullptr;
    RowsInSight *m_rows = nullptr;
};

// A checklist's progress line: "Empty", or "2 / 5 completed".
QString checklistProgress(const core::Value &checklist);

} // namespace rq::views

#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}

namespace rq::views {

class DetailPane;
class ListPane;
template<class Row>
class RowSync;

namespace Internal {
class TaskRow;
}

// The project's checklists: the list of checklists with their progress on the left, the selected
// checklist's title and tasks on the right.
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

    const std::optional<QString> &selectedId() const { return m_selected; }
    void select(const std::optional<QString> &id);

    // The parts a person sees, for tests and screenshots.
    ListPane *listPane() const { return m_pane; }
    QLabel *promptLabel() const;
    QScrollArea *detailArea() const;
    bool showsChecklist() const;
    QLineEdit *titleField() const { return m_title; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *addTaskButton() const { return m_addTask; }
    int taskRowCount() const;
    QWidget *taskRow(int index) const;
    QWidget *taskTickBox(int index) const;
    QLineEdit *taskTextField(int index) const;
    QPushButton *taskDeleteButton(int index) const;

private:
    // The tasks of one checklist.
    ListSlice tasks(const QString &checklistId) const;
    QWidget *buildForm();
    QHBoxLayout *buildTitleRow(QWidget *form);
    void paintIconsInTheme();
    void connectControls();
    void refresh();
    Internal::TaskRow *makeTaskRow(std::size_t index);

    store::AppStore &m_store;
    ListSlice m_list;
    std::optional<QString> m_selected;

    ListPane *m_pane = nullptr;
    std::unique_ptr<DetailPane> m_detail;
    QLineEdit *m_title = nullptr;
    QPushButton *m_delete = nullptr;
    QVBoxLayout *m_tasksLayout = nullptr;
    QPushButton *m_addTask = nullptr;
    std::unique_ptr<RowSync<Internal::TaskRow>> m_rows;
};

// A checklist's progress line: "Empty", or "2 / 5 completed".
QString checklistProgress(const core::Value &checklist);

} // namespace rq::views

/*
 * Shows the project's checklists: a list pane on one side and a form for the selected checklist
 * with its title, delete button, task rows and "Add Task" button. Every edit goes through m_list,
 * or through a slice of one checklist's items, into the store. The store subscription on the
 * checklists then calls refresh, which rebuilds the pane's rows and fills the form. Task rows are
 * recycled by RowsInSight, so each row looks up the task at its current place when it is used.
 * m_selected holds the id of the checklist open in the form.
 */
#include "ui/views/ChecklistsView.h"

#include "ui/platform/PageServices.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ListEdits.h"
#include "ui/views/ListPane.h"
#include "ui/views/OneLineField.h"
#include "ui/views/RowsInSight.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::views {

namespace Internal {

// The tick box of a task: an open square, or the accent square with a white tick.
class TickBox : public QAbstractButton
{
public:
    explicit TickBox(QWidget *parent) : QAbstractButton(parent)
    {
        // A fixed 24-pixel square; the tick icon below is drawn at 16 pixels, 4 pixels in from
        // each edge.
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab and ticked by Space or Enter; a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    void setDone(bool done)
    {
        // Repaints only when the state changes.
        if (done != m_done) {
            m_done = done;
            update();
        }
    }
    bool isDone() const { return m_done; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const theme::ThemeColors &theme = theme::themeColors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_done ? theme.accent : theme.border, 2));
        painter.setBrush(m_done ? QBrush(theme.accent) : Qt::NoBrush);
        painter.drawRoundedRect(box, 3, 3);
        if (m_done)
            painter.drawPixmap(QRect(4, 4, 16, 16),
                               theme::iconPixmap(QStringLiteral("check"), 16, theme::onAccentColor(), devicePixelRatioF(), 3));
    }

private:
    bool m_done = false;
};

// One task: tick box, text field and a delete button that shows fully only while the pointer is
// over the row.
class TaskRow : public QFrame
{
public:
    std::function<void()> onToggle;
    std::function<void(const QString &)> onEdit;
    std::function<void()> onDelete;

    explicit TaskRow(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("taskRow"));
        setProperty("class", QStringLiteral("task-row"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(12);

        tick = new TickBox(this);
        tick->setObjectName(QStringLiteral("taskTick"));
        text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("taskText"));
        text->setPlaceholderText(QStringLiteral("Task description..."));
        showStartWhenIdle(text);
        remove = new theme::IconButton(QStringLiteral("trash-2"), 16,
                theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), theme::dangerColor().name())
                    .flat(),
                this);
        remove->setObjectName(QStringLiteral("taskDelete"));
        remove->setProperty("class", QStringLiteral("task-delete-btn"));
        // The effect is owned by the delete button. Its idle opacity of 0.3 rises to 1.0 on hover.
        m_faint = new QGraphicsOpacityEffect(remove);
        m_faint->setOpacity(0.3);
        remove->setGraphicsEffect(m_faint);
        layout->addWidget(tick);
        layout->addWidget(text, 1);
        layout->addWidget(remove);
        applyTheme();
        // The tick's colours are read from the theme at paint time, so a theme change only needs a
        // repaint.
        connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { applyTheme(); });

        // Each callback is optional; when it is unset, the control does nothing.
        connect(tick, &QAbstractButton::clicked, this, [this] {
            if (onToggle)
                onToggle();
        });
        connect(text, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (onEdit)
                onEdit(t);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            if (onDelete)
                onDelete();
        });
    }

    // The controls Tab reaches, in reading order.
    std::vector<QWidget *> tabStops() const { return {tick, text, remove}; }

    void display(const core::Value &task)
    {
        // A row bound anew keeps the hover look of where it stands now.
        m_faint->setOpacity(underMouse() ? 1.0 : 0.3);
        showFieldText(text, task["text"].toQString());
        const bool done = task["completed"].toBool();
        // Qt re-evaluates property selectors in style sheets only after unpolish and polish, so
        // the text is restyled when the done state changes. m_shown forces this on the first
        // display, when the tick's default false state could match and skip setting the property.
        if (done != tick->isDone() || !m_shown) {
            m_shown = true;
            tick->setDone(done);
            text->setProperty("done", done);
            text->style()->unpolish(text);
            text->style()->polish(text);
        }
    }

    void applyTheme()
    {
        tick->update();
    }

    double deleteOpacity() const { return m_faint->opacity(); }

    TickBox *tick;
    QLineEdit *text;
    theme::IconButton *remove;

protected:
    // The row's hover state drives the delete button's opacity.
    void enterEvent(QEnterEvent *event) override
    {
        m_faint->setOpacity(1.0);
        QFrame::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_faint->setOpacity(0.3);
        QFrame::leaveEvent(event);
    }

private:
    QGraphicsOpacityEffect *m_faint;
    bool m_shown = false;
};

} // namespace Internal

namespace {

// The delete button's place among a task row's Tab stops.
constexpr int taskDeleteStop = 2;

} // namespace

QString checklistProgress(const core::Value &checklist)
{
    const core::Array &items = checklist["items"].items();
    // No items gives "Empty". Otherwise 2 of 5 completed gives "2 / 5 completed".
    if (items.empty())
        return QStringLiteral("Empty");
    std::size_t done = 0;
    for (const core::Value &item : items)
        done += item["completed"].toBool() ? 1 : 0;
    return QString::number(done) + QStringLiteral(" / ") + QString::number(items.size()) + QStringLiteral(" completed");
}

ChecklistsView::ChecklistsView(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(store, "checklists")
{
    setObjectName(QStringLiteral("ChecklistsView"));
    RowLook look;
    look.thumbnail = RowLook::Thumbnail::PlainIcon;
    look.icon = QStringLiteral("check-square");
    look.elideDetail = false;
    m_pane = new ListPane(QStringLiteral("Checklists"), look, QStringLiteral("No checklists yet."), nullptr, this);
    m_detail = std::make_unique<DetailPane>(this, m_pane, QStringLiteral("Select a checklist or create a new one."),
                                            buildForm());
    paintIconsInTheme();
    connectControls();

    // refresh runs whenever the project's checklists value changes.
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["checklists"]; },
        [this](const core::Value &) { refresh(); });
    // Fills the pane and form for the state at construction.
    refresh();
}

QWidget *ChecklistsView::buildForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buildTitleRow(form));
    column->addSpacing(32);

    // The task rows and the add button 8 px apart, with 8 px more above the button.
    auto *tasks = new QVBoxLayout;
    tasks->setSpacing(8);
    // The three functions make a row, bind a row to a task, and list the row's Tab stops.
    m_rows = new RowsInSight([this] { return makeTaskRow(); },
                             [](QWidget *row, const core::Value &task, std::size_t) {
                                 static_cast<Internal::TaskRow *>(row)->display(task);
                             },
                             [](QWidget *row) { return static_cast<Internal::TaskRow *>(row)->tabStops(); }, form);
    m_rows->setObjectName(QStringLiteral("taskRows"));
    m_rows->setSpacing(8);
    tasks->addWidget(m_rows);
    m_addTask = new QPushButton(QStringLiteral(" Add Task"), form);
    m_addTask->setObjectName(QStringLiteral("taskAdd"));
    m_addTask->setProperty("class", QStringLiteral("task-add-btn"));
    m_addTask->setCursor(Qt::PointingHandCursor);
    m_addTask->setIconSize(QSize(16, 16));
    tasks->addSpacing(8);
    tasks->addWidget(m_addTask);
    column->addLayout(tasks);
    // Reading order: the title, the checklist's delete button, the tasks, then "Add Task" below them.
    m_rows->setNeighbours(m_delete, m_addTask, m_addTask);
    column->addStretch(1);
    return form;
}

QHBoxLayout *ChecklistsView::buildTitleRow(QWidget *form)
{
    auto *titleRow = new QHBoxLayout;
    m_title = new QLineEdit(form);
    m_title->setObjectName(QStringLiteral("checklistTitle"));
    m_title->setPlaceholderText(QStringLiteral("Checklist Title"));
    showStartWhenIdle(m_title);
    m_delete = new QPushButton(form);
    m_delete->setObjectName(QStringLiteral("deleteChecklist"));
    m_delete->setToolTip(QStringLiteral("Delete Checklist"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIconSize(QSize(20, 20));
    // The delete icon is drawn once at 70% opacity and is not redrawn on theme changes.
    QColor faintRed = theme::dangerColor();
    faintRed.setAlphaF(0.7);
    m_delete->setIcon(QIcon(theme::iconPixmap(QStringLiteral("trash-2"), 20, faintRed, devicePixelRatioF())));
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    titleRow->addWidget(m_delete, 0, Qt::AlignVCenter);
    return titleRow;
}

void ChecklistsView::paintIconsInTheme()
{
    // The add icon uses the theme's secondary text colour, so it is redrawn on every theme change.
    auto repaintIcons = [this] {
        m_addTask->setIcon(QIcon(theme::iconPixmap(QStringLiteral("plus"), 16, theme::themeColors().textSecondary, devicePixelRatioF())));
    };
    repaintIcons();
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, repaintIcons);
}

void ChecklistsView::connectControls()
{
    connect(m_pane, &ListPane::addClicked, this, [this] { addChecklist(); });
    connect(m_pane, &ListPane::rowClicked, this, [this](const QString &id) { select(id); });
    // textEdited fires only for user edits, so filling the field in refresh does not write back to
    // the store.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_selected)
            renameChecklist(*m_selected, text);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The delete and add buttons act only while the detail pane shows a checklist, not the
        // prompt.
        if (m_selected && showsChecklist())
            deleteChecklist(*m_selected);
    });
    connect(m_addTask, &QPushButton::clicked, this, [this] {
        if (m_selected && showsChecklist())
            addChecklistItem(*m_selected);
    });
}

ChecklistsView::~ChecklistsView() = default;

bool ChecklistsView::showsChecklist() const
{
    return m_detail->showsRecord();
}

void ChecklistsView::select(const std::optional<QString> &id)
{
    m_selected = id;
    refresh();
}

void ChecklistsView::addChecklist()
{
    // The new id is selected before refresh, so the form opens on the new checklist.
    m_list.appendNew([this](const QString &id) {
        m_selected = id;
        return project::newChecklist(id);
    });
    refresh();
    // Reveals the last row, where the new checklist is expected.
    m_pane->revealRow(m_pane->rowCount() - 1);
}

void ChecklistsView::renameChecklist(const QString &checklistId, const QString &title)
{
    m_list.change(checklistId, fieldChange("title", title));
}

QCoro::Task<> ChecklistsView::deleteChecklist(QString checklistId)
{
    // The view can be destroyed while the confirmation is awaited, so the pointer is checked after
    // it.
    QPointer<ChecklistsView> self(this);
    // The place is taken before the wait, while the checklist is still in the list.
    const long index = indexOfRecord(m_list.records(), checklistId);
    const bool yes = co_await platform::askConfirm(QStringLiteral("Delete this checklist?"));
    if (!self || !yes)
        co_return;
    // The delete button leaves the screen with the checklist; the focus it held, or the focus
    // nowhere in the view, goes to the list pane instead.
    QWidget *focus = self->window()->focusWidget();
    const bool keyboardHere = !focus || focus == self->m_delete || !self->isAncestorOf(focus);
    // The selection is cleared only if it still names the deleted checklist.
    if (self->m_selected == checklistId)
        self->m_selected.reset();
    self->m_list.remove(checklistId);
    self->refresh();
    if (keyboardHere)
        self->m_pane->focusAfterRemoval(int(index));
}

ListSlice ChecklistsView::tasks(const QString &checklistId) const
{
    // A slice over the "items" array of one checklist, for editing its tasks.
    return m_list.inRecord(checklistId, "items");
}

void ChecklistsView::addChecklistItem(const QString &checklistId)
{
    tasks(checklistId).appendNew(project::newChecklistItem);
    // Scrolls to the new task only if its checklist is the one shown.
    if (m_selected == checklistId && m_rows->count() > 0)
        m_rows->revealSoon(m_rows->count() - 1);
}

void ChecklistsView::updateChecklistItem(const QString &checklistId, const QString &taskId, const core::Value &changes)
{
    tasks(checklistId).change(taskId, changes);
}

void ChecklistsView::deleteChecklistItem(const QString &checklistId, const QString &taskId)
{
    tasks(checklistId).remove(taskId);
}

void ChecklistsView::refresh()
{
    const core::Value list = m_list.records();
    m_pane->setRecords(list, [](const core::Value &checklist) {
        ListRow row;
        const core::Value &id = checklist["id"];
        // A row gets an id only from an object whose id is a string.
        if (checklist.isObject() && id.isString())
            row.id = id.toQString();
        row.title = checklist["title"].toQString();
        row.detail = checklistProgress(checklist);
        return row;
    });
    // Gives the selected checklist, or a non-object when none is shown; in that case the form is
    // left as it is.
    const core::Value checklist = m_detail->showSelected(list, m_selected);
    if (!checklist.isObject())
        return;
    showFieldText(m_title, checklist["title"].toQString());
    m_rows->setVisible(!checklist["items"].items().empty());
    m_rows->setList(checklist["items"]);
}

Internal::TaskRow *ChecklistsView::makeTaskRow()
{
    auto *row = new Internal::TaskRow(m_rows);
    // A row acts on whichever task is at its place when it is used.
    row->onToggle = [this, row] {
        const auto index = m_rows->indexOf(row);
        const core::Value task = index ? m_rows->recordAt(*index) : core::Value();
        if (m_selected && task.isObject())
            updateChecklistItem(*m_selected, task["id"].toQString(), fieldChange("completed", !task["completed"].toBool()));
    };
    row->onEdit = [this, row](const QString &text) {
        const auto index = m_rows->indexOf(row);
        // An edit applies only when the row's place still has a task id and a checklist is
        // selected.
        const auto id = index ? m_rows->idAt(*index) : std::nullopt;
        if (m_selected && id)
            updateChecklistItem(*m_selected, *id, fieldChange("text", text));
    };
    row->onDelete = [this, row] {
        if (const auto index = m_rows->indexOf(row))
            deleteTaskAt(*index);
    };
    return row;
}

void ChecklistsView::deleteTaskAt(std::size_t index)
{
    // Does nothing without a selection or a task id at this place.
    const auto id = m_rows->idAt(index);
    if (!m_selected || !id)
        return;
    QWidget *row = m_rows->rowAt(index);
    QWidget *focus = window()->focusWidget();
    // The focus moves after the delete only if it was inside this row, nowhere, or outside the
    // view.
    const bool keyboardHere = !focus || row->isAncestorOf(focus) || !isAncestorOf(focus);
    deleteChecklistItem(*m_selected, *id);
    // The focus goes to the delete button of the task that takes this one's place, or of the one
    // before it, or to "Add Task" once the checklist has no task.
    if (keyboardHere)
        m_rows->focusAfterRemoval(index, taskDeleteStop);
}

} // namespace rq::views

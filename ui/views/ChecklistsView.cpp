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
#include "ui/views/RowSync.h"
#include "ui/views/ScrollFollow.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab and ticked by Space or Enter; a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    void setDone(bool done)
    {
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
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_done ? theme.accent : theme.border, 2));
        painter.setBrush(m_done ? QBrush(theme.accent) : Qt::NoBrush);
        painter.drawRoundedRect(box, 3, 3);
        if (m_done)
            painter.drawPixmap(QRect(4, 4, 16, 16),
                               theme::iconPixmap(QStringLiteral("check"), 16, Qt::white, devicePixelRatioF(), 3));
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
        m_faint = new QGraphicsOpacityEffect(remove);
        m_faint->setOpacity(0.3);
        remove->setGraphicsEffect(m_faint);
        layout->addWidget(tick);
        layout->addWidget(text, 1);
        layout->addWidget(remove);
        applyTheme();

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

    void display(const core::Value &task)
    {
        showFieldText(text, task["text"].toQString());
        const bool done = task["completed"].toBool();
        if (done != tick->isDone() || !m_shown) {
            m_shown = true;
            tick->setDone(done);
            QFont font = text->font();
            font.setPixelSize(15);
            font.setStrikeOut(done);
            text->setFont(font);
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

const char *const checklistsStyle = R"(
#checklistTitle { font-size: 32px; font-weight: bold; color: var(--text-primary); background: transparent;
                  border: none; border-bottom: 2px solid transparent; padding: 4px 0px; }
#deleteChecklist { background: transparent; border: none; padding: 0px; }
QFrame#taskRow { background: var(--bg-primary); border: 1px solid var(--border); border-radius: 8px; }
QLineEdit#taskText { border: none; background: transparent; color: var(--text-primary); padding: 0px; }
QLineEdit#taskText[done="true"] { color: var(--text-secondary); }
#taskDelete { background: transparent; border: none; padding: 0px; }
#taskAdd { background: transparent; border: 1px dashed var(--border); border-radius: 8px;
           color: var(--text-secondary); padding: 12px 16px; }
#taskAdd:hover { border: 1px dashed var(--accent); }
)";

} // namespace

QString checklistProgress(const core::Value &checklist)
{
    const core::Array &items = checklist["items"].items();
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
    theme::setThemedStyleSheet(this, DetailPane::styleRules() + QString::fromUtf8(checklistsStyle));
    paintIconsInTheme();
    connectControls();

    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["checklists"]; },
        [this](const core::Value &) { refresh(); });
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

    m_tasksLayout = new QVBoxLayout;
    m_tasksLayout->setSpacing(8);
    m_addTask = new QPushButton(QStringLiteral(" Add Task"), form);
    m_addTask->setObjectName(QStringLiteral("taskAdd"));
    m_addTask->setProperty("class", QStringLiteral("task-add-btn"));
    m_addTask->setCursor(Qt::PointingHandCursor);
    m_addTask->setIconSize(QSize(16, 16));
    m_tasksLayout->addSpacing(8);
    m_tasksLayout->addWidget(m_addTask);
    column->addLayout(m_tasksLayout);
    m_rows = std::make_unique<RowSync<Internal::TaskRow>>(
        m_tasksLayout, [this](std::size_t index) { return makeTaskRow(index); },
        [](Internal::TaskRow &row, const core::Value &task, std::size_t) { row.display(task); });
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
    QColor faintRed = theme::dangerColor();
    faintRed.setAlphaF(0.7);
    m_delete->setIcon(QIcon(theme::iconPixmap(QStringLiteral("trash-2"), 20, faintRed, devicePixelRatioF())));
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    titleRow->addWidget(m_delete, 0, Qt::AlignVCenter);
    return titleRow;
}

void ChecklistsView::paintIconsInTheme()
{
    auto repaintIcons = [this] {
        m_addTask->setIcon(QIcon(theme::iconPixmap(QStringLiteral("plus"), 16, theme::themeColors().textSecondary, devicePixelRatioF())));
        for (Internal::TaskRow *row : m_rows->rows())
            row->applyTheme();
    };
    repaintIcons();
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, repaintIcons);
}

void ChecklistsView::connectControls()
{
    connect(m_pane, &ListPane::addClicked, this, [this] { addChecklist(); });
    connect(m_pane, &ListPane::rowClicked, this, [this](const QString &id) { select(id); });
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_selected)
            renameChecklist(*m_selected, text);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_selected && showsChecklist())
            deleteChecklist(*m_selected);
    });
    connect(m_addTask, &QPushButton::clicked, this, [this] {
        if (m_selected && showsChecklist())
            addChecklistItem(*m_selected);
    });
}

ChecklistsView::~ChecklistsView() = default;

QLabel *ChecklistsView::promptLabel() const
{
    return m_detail->prompt();
}

QScrollArea *ChecklistsView::detailArea() const
{
    return m_detail->area();
}

bool ChecklistsView::showsChecklist() const
{
    return m_detail->showsRecord();
}

int ChecklistsView::taskRowCount() const
{
    return int(m_rows->size());
}

QWidget *ChecklistsView::taskRow(int index) const
{
    return m_rows->at(std::size_t(index));
}

QWidget *ChecklistsView::taskTickBox(int index) const
{
    return m_rows->at(std::size_t(index))->tick;
}

QLineEdit *ChecklistsView::taskTextField(int index) const
{
    return m_rows->at(std::size_t(index))->text;
}

QPushButton *ChecklistsView::taskDeleteButton(int index) const
{
    return m_rows->at(std::size_t(index))->remove;
}

void ChecklistsView::select(const std::optional<QString> &id)
{
    m_selected = id;
    refresh();
}

void ChecklistsView::addChecklist()
{
    m_list.appendNew([this](const QString &id) {
        m_selected = id;
        return project::newChecklist(id);
    });
    refresh();
    m_pane->revealRow(m_pane->rowCount() - 1);
}

void ChecklistsView::renameChecklist(const QString &checklistId, const QString &title)
{
    m_list.change(checklistId, fieldChange("title", title));
}

QCoro::Task<> ChecklistsView::deleteChecklist(QString checklistId)
{
    QPointer<ChecklistsView> self(this);
    const bool yes = co_await platform::askConfirm(QStringLiteral("Delete this checklist?"));
    if (!self || !yes)
        co_return;
    if (self->m_selected == checklistId)
        self->m_selected.reset();
    self->m_list.remove(checklistId);
    self->refresh();
}

ListSlice ChecklistsView::tasks(const QString &checklistId) const
{
    return m_list.inRecord(checklistId, "items");
}

void ChecklistsView::addChecklistItem(const QString &checklistId)
{
    tasks(checklistId).appendNew(project::newChecklistItem);
    if (m_selected == checklistId && m_rows->size() > 0)
        scrollIntoViewSoon(m_detail->area(), m_rows->at(m_rows->size() - 1));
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
        if (checklist.isObject() && id.isString())
            row.id = id.toQString();
        row.title = checklist["title"].toQString();
        row.detail = checklistProgress(checklist);
        return row;
    });
    const core::Value checklist = m_detail->showSelected(list, m_selected);
    if (!checklist.isObject())
        return;
    showFieldText(m_title, checklist["title"].toQString());
    m_rows->sync(checklist["items"]);
}

Internal::TaskRow *ChecklistsView::makeTaskRow(std::size_t index)
{
    auto *row = new Internal::TaskRow(m_addTask->parentWidget());
    row->onToggle = [this, index] {
        const core::Value task = m_rows->recordAt(index);
        if (m_selected && task.isObject())
            updateChecklistItem(*m_selected, task["id"].toQString(), fieldChange("completed", !task["completed"].toBool()));
    };
    row->onEdit = [this, index](const QString &text) {
        const auto id = m_rows->idAt(index);
        if (m_selected && id)
            updateChecklistItem(*m_selected, *id, fieldChange("text", text));
    };
    row->onDelete = [this, index] {
        const auto id = m_rows->idAt(index);
        if (m_selected && id)
            deleteChecklistItem(*m_selected, *id);
    };
    return row;
}

} // namespace rq::views

#include "ui/views/TimelineView.h"

#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ListEdits.h"
#include "ui/views/OneLineField.h"
#include "ui/views/ProductionPage.h"
#include "ui/views/RowSync.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace rq::views {

namespace {

const char *const timelineStyle = R"(
QLineEdit#time { padding: 8px; border: 1px solid var(--border); border-radius: 6px; background: var(--bg-secondary);
                 color: var(--text-primary); font-size: 14px; font-weight: 600; }
QLineEdit#title, QLineEdit#location { padding: 8px; border: none; border-bottom: 1px solid var(--border);
                                      background: transparent; color: var(--text-primary); }
QLineEdit#title { font-size: 16px; font-weight: bold; }
QLineEdit#location { font-size: 15px; }
QLineEdit#notes { padding: 4px 8px; border: none; background: transparent; color: var(--text-secondary); font-size: 14px; }
)";

} // namespace

namespace Internal {

// One entry: the move column, the time, title, location and notes fields and the delete button.
// The row paints its own card and faint shadow; the delete button eases to full opacity while the
// pointer is over the row.
class TimelineRow : public QWidget
{
public:
    std::function<void(const char *field, const QString &text)> onEdit;
    std::function<void(long offset)> onMove;
    std::function<void()> onDelete;

    explicit TimelineRow(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("timelineRow"));
        setProperty("class", QStringLiteral("timeline-row"));
        auto *layout = new QHBoxLayout(this);
        // 16 px inside the 1 px border, and 2 px below it for the shadow.
        layout->setContentsMargins(17, 17, 17, 19);
        layout->setSpacing(16);
        layout->addLayout(buildMoveColumn());
        time = textField(QStringLiteral("time"), QStringLiteral("08:00 AM"));
        time->setFixedWidth(120);
        layout->addWidget(time);
        layout->addLayout(buildTextFields(), 1);

        remove = new theme::IconButton(QStringLiteral("trash-2"), 20,
                theme::IconButtonOptions::painted(theme::dangerColor().name(), QSize(36, 36)), this);
        remove->setObjectName(QStringLiteral("timelineDelete"));
        remove->setProperty("class", QStringLiteral("timeline-delete-btn"));
        remove->setToolTip(QStringLiteral("Delete event"));
        remove->setOpacity(0.3);
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        applyTheme();
        connectControls();
    }

    void display(const core::Value &event, bool first, bool last)
    {
        up->setOpacity(first ? 0.2 : 0.8);
        down->setOpacity(last ? 0.2 : 0.8);
        if (event.isSameAs(m_shown) && m_shown.isObject())
            return;
        m_shown = event;
        showFieldText(time, event["time"].toQString());
        showFieldText(title, event["title"].toQString());
        showFieldText(location, event["location"].toQString());
        showFieldText(notes, event["notes"].toQString());
    }

    void applyTheme()
    {
        const theme::ThemeColors &theme = theme::themeColors();
        QColor faint = theme.textSecondary;
        faint.setAlphaF(0.5);
        grip->setPixmap(theme::iconPixmap(QStringLiteral("grip-vertical"), 20, faint, devicePixelRatioF()));
        update();
    }

    theme::IconButton *up;
    QLabel *grip;
    theme::IconButton *down;
    QLineEdit *time;
    QLineEdit *title;
    QLineEdit *location;
    QLineEdit *notes;
    theme::IconButton *remove;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const theme::ThemeColors &theme = theme::themeColors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
        paintSoftShadow(painter, card, 12, 2, 4, 0.02);
        painter.setPen(QPen(theme.border, 1));
        painter.setBrush(theme.bgPrimary);
        painter.drawRoundedRect(card, 12, 12);
    }
    void enterEvent(QEnterEvent *event) override
    {
        remove->fadeTo(1.0, 200);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        remove->fadeTo(0.3, 200);
        QWidget::leaveEvent(event);
    }

private:
    // The up and down buttons around the grip.
    QVBoxLayout *buildMoveColumn()
    {
        auto *moves = new QVBoxLayout;
        moves->setSpacing(4);
        up = moveButton(QStringLiteral("▲"), QStringLiteral("moveUp"), QStringLiteral("Move up"));
        grip = new QLabel(this);
        grip->setFixedSize(20, 20);
        down = moveButton(QStringLiteral("▼"), QStringLiteral("moveDown"), QStringLiteral("Move down"));
        moves->addWidget(up, 0, Qt::AlignHCenter);
        moves->addWidget(grip, 0, Qt::AlignHCenter);
        moves->addWidget(down, 0, Qt::AlignHCenter);
        return moves;
    }

    theme::IconButton *moveButton(const QString &arrow, const QString &name, const QString &tip)
    {
        auto *button = new theme::IconButton(QString(), 0,
                theme::IconButtonOptions::painted(QStringLiteral("--text-secondary"), QSize(20, 16)), this);
        button->setLabel(arrow, 12, 0);
        button->setObjectName(name);
        button->setToolTip(tip);
        return button;
    }

    QLineEdit *textField(const QString &name, const QString &placeholder)
    {
        auto *field = new QLineEdit(this);
        showStartWhenIdle(field);
        field->setObjectName(name);
        field->setPlaceholderText(placeholder);
        return field;
    }

    // The title and location side by side over the notes.
    QVBoxLayout *buildTextFields()
    {
        auto *middle = new QVBoxLayout;
        middle->setSpacing(8);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(12);
        title = textField(QStringLiteral("title"), QStringLiteral("Scene Name or Event"));
        location = textField(QStringLiteral("location"), QStringLiteral("Location"));
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        location->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        pair->addWidget(title, 1);
        pair->addWidget(location, 1);
        middle->addLayout(pair);
        notes = textField(QStringLiteral("notes"), QStringLiteral("Notes (e.g. Cast needed, Props)..."));
        middle->addWidget(notes);
        return middle;
    }

    void connectControls()
    {
        auto edits = [this](QLineEdit *field, const char *name) {
            connect(field, &QLineEdit::textEdited, this, [this, name](const QString &text) {
                if (onEdit)
                    onEdit(name, text);
            });
        };
        edits(time, "time");
        edits(title, "title");
        edits(location, "location");
        edits(notes, "notes");
        connect(up, &QAbstractButton::clicked, this, [this] {
            if (onMove)
                onMove(-1);
        });
        connect(down, &QAbstractButton::clicked, this, [this] {
            if (onMove)
                onMove(+1);
        });
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (onDelete)
                onDelete();
        });
    }
    core::Value m_shown;
};

} // namespace Internal

TimelineView::TimelineView(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(store, "timeline")
{
    setObjectName(QStringLiteral("TimelineView"));
    m_page = new ProductionPage(QStringLiteral("Shooting Timeline"),
                                QStringLiteral("Schedule your shooting days and arrange scenes."),
                                QStringLiteral(" Add Event"), 900, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    QWidget *column = m_page->column();
    m_empty = new EmptyStateBox(QStringLiteral("clock"), QStringLiteral("No events scheduled"),
                                QStringLiteral("Add a shoot day, meal break, or scene slot to your timeline."), 300,
                                column);
    m_page->body()->addWidget(m_empty);
    m_rowsBox = new QWidget(column);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    // 16 px between cards; each row keeps 2 px of its own below the card for the shadow.
    m_rowsLayout->setSpacing(14);
    m_page->body()->addWidget(m_rowsBox);
    m_rows = std::make_unique<RowSync<Internal::TimelineRow>>(
        m_rowsLayout, [this](std::size_t index) { return makeRow(index); },
        [this](Internal::TimelineRow &row, const core::Value &event, std::size_t index) {
            row.display(event, index == 0, index + 1 == m_rows->size());
        });
    m_rows->setEmptyState(m_empty, m_rowsBox);
    m_rows->setOnRowsAdded([this](QWidget *added) { m_page->revealSoon(added); });

    theme::setThemedStyleSheet(this, QString::fromUtf8(timelineStyle));
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] {
        for (Internal::TimelineRow *row : m_rows->rows())
            row->applyTheme();
    });
    connect(m_page->actionButton(), &QPushButton::clicked, this, [this] { addTimelineEvent(); });
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["timeline"]; },
        [this](const core::Value &list) { m_rows->sync(list); });
    m_rows->sync(m_list.records());
}

TimelineView::~TimelineView() = default;

QPushButton *TimelineView::addButton() const
{
    return m_page->actionButton();
}

bool TimelineView::showsEmptyState() const
{
    return !m_empty->isHidden();
}

int TimelineView::rowCount() const
{
    return int(m_rows->size());
}

QWidget *TimelineView::row(int index) const
{
    return m_rows->at(std::size_t(index));
}

theme::IconButton *TimelineView::upButton(int index) const
{
    return m_rows->at(std::size_t(index))->up;
}

theme::IconButton *TimelineView::downButton(int index) const
{
    return m_rows->at(std::size_t(index))->down;
}

QLineEdit *TimelineView::timeField(int index) const
{
    return m_rows->at(std::size_t(index))->time;
}

QLineEdit *TimelineView::titleField(int index) const
{
    return m_rows->at(std::size_t(index))->title;
}

QLineEdit *TimelineView::locationField(int index) const
{
    return m_rows->at(std::size_t(index))->location;
}

QLineEdit *TimelineView::notesField(int index) const
{
    return m_rows->at(std::size_t(index))->notes;
}

theme::IconButton *TimelineView::deleteButton(int index) const
{
    return m_rows->at(std::size_t(index))->remove;
}

void TimelineView::addTimelineEvent()
{
    m_list.appendNew(project::newTimelineEvent);
}

void TimelineView::updateTimelineEvent(const QString &id, const core::Value &changes)
{
    m_list.change(id, changes);
}

void TimelineView::deleteTimelineEvent(const QString &id)
{
    m_list.remove(id);
}

void TimelineView::moveTimelineEvent(long index, long offset)
{
    m_list.move(index, offset);
}

Internal::TimelineRow *TimelineView::makeRow(std::size_t index)
{
    auto *row = new Internal::TimelineRow(m_rowsBox);
    row->onEdit = [this, index](const char *field, const QString &text) {
        if (const auto id = m_rows->idAt(index))
            updateTimelineEvent(*id, fieldChange(field, text));
    };
    row->onMove = [this, index](long offset) { moveTimelineEvent(long(index), offset); };
    row->onDelete = [this, index] {
        if (const auto id = m_rows->idAt(index))
            deleteTimelineEvent(*id);
    };
    return row;
}

} // namespace rq::views

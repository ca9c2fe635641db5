/*
 * Shows the project's timeline as cards in a RowsInSight column inside a ProductionPage, with an
 * empty-state box in place of the column when there are no records. The store subscription and the
 * constructor both hand the list to showList, which switches between box and column and rebinds
 * the rows. Each TimelineRow reports edits, moves and deletes through callbacks that makeRow
 * points at the view. Because rows are pooled and rebound, those callbacks look up the row's
 * current place and record id only when they fire. Changes go to m_list, and deleteAt and moveAt
 * then put the keyboard focus where the user can go on.
 */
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
#include "ui/views/RowsInSight.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace rq::views {

namespace {

// The delete button's place among a row's Tab stops.
constexpr int deleteStop = 6;

} // namespace

namespace Internal {

// One entry: the move column, the time, title, location and notes fields and the delete button.
// The row paints its own card and faint shadow; the delete button eases to full opacity while the
// pointer is over the row.
class TimelineRow : public QWidget
{
public:
    // Set by the view after construction; each is checked before it is called, so a row without
    // them ignores its controls.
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

        // The delete button's colour comes from the danger colour at construction; theme changes
        // only redraw the grip and card.
        remove = new theme::IconButton(QStringLiteral("trash-2"), 20,
                theme::IconButtonOptions::painted(theme::dangerColor().name(), QSize(36, 36)), this);
        remove->setObjectName(QStringLiteral("timelineDelete"));
        remove->setProperty("class", QStringLiteral("timeline-delete-btn"));
        remove->setToolTip(QStringLiteral("Delete event"));
        // Starts faint and brightens only while the pointer is over the row.
        remove->setOpacity(0.3);
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        applyTheme();
        connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { applyTheme(); });
        connectControls();
    }

    // The controls Tab reaches, in reading order.
    std::vector<QWidget *> tabStops() const { return {up, down, time, title, location, notes, remove}; }

    // first and last dim the up and down arrows at the list's ends, and those opacities are
    // refreshed on every call since neighbours may come or go. When isSameAs reports the object
    // already shown, the field texts are left alone, so a field being typed in keeps its text and
    // caret.
    void display(const core::Value &event, bool first, bool last)
    {
        // A row bound anew keeps the hover look of where it stands now.
        if (!underMouse() && remove->targetOpacity() != 0.3)
            remove->setOpacity(0.3);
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
        // The grip uses the secondary text colour at half opacity.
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
        QPainter painter(this);
        // The row copies the shared card picture instead of drawing its own edges.
        painter.drawPixmap(0, 0, cardPicture(size(), devicePixelRatioF()));
    }
    void enterEvent(QEnterEvent *event) override
    {
        // A 200 ms fade to full opacity on entry, and back to 0.3 on leaving.
        remove->fadeTo(1.0, 200);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        remove->fadeTo(0.3, 200);
        QWidget::leaveEvent(event);
    }

private:
    // The card with its shadow, drawn once for the rows' one size and the theme in force and
    // shared by every row: scrolling then copies it rather than drawing rounded edges anew.
    static QPixmap cardPicture(QSize size, qreal ratio)
    {
        const theme::ThemeColors &theme = theme::themeColors();
        // Function-local statics hold the cached picture and the colours it was drawn with; it is
        // redrawn only when the size, the pixel ratio or either colour changes.
        static QPixmap picture;
        static QColor fill;
        static QColor edge;
        if (picture.isNull() || picture.deviceIndependentSize().toSize() != size || picture.devicePixelRatio() != ratio
            || fill != theme.bgPrimary || edge != theme.border) {
            fill = theme.bgPrimary;
            edge = theme.border;
            // The buffer has device size, so an 800x92 row at ratio 2 gets 1600x184 pixels, and it
            // is tagged with the ratio so drawing uses logical coordinates.
            picture = QPixmap(size * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // Half a pixel in keeps the 1 px pen on pixel centres, and the extra 2 px at the
            // bottom leave room for the shadow.
            const QRectF card = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -2.5);
            paintSoftShadow(painter, card, 12, 2, 4, 0.02);
            painter.setPen(QPen(edge, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(card, 12, 12);
        }
        return picture;
    }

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
        // With an Ignored horizontal policy their size hints are disregarded, so the equal
        // stretches split the row evenly whatever their text.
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
            // textEdited fires only for the user's edits, not for text set in code, so showing a
            // record never writes it back to the list.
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
    // The record last displayed, compared in display to skip rewriting the fields.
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
    m_rows = new RowsInSight(
        [this] { return makeRow(); },
        [this](QWidget *row, const core::Value &event, std::size_t index) {
            // Every row the column holds comes from makeRow, so it is a TimelineRow. count()
            // already holds the new count, since setList updates it before showing rows.
            static_cast<Internal::TimelineRow *>(row)->display(event, index == 0, index + 1 == m_rows->count());
        },
        [](QWidget *row) { return static_cast<Internal::TimelineRow *>(row)->tabStops(); }, column);
    m_rows->setObjectName(QStringLiteral("timelineRows"));
    // 16 px between cards; each row keeps 2 px of its own below the card for the shadow.
    m_rows->setSpacing(14);
    m_page->body()->addWidget(m_rows);
    QPushButton *add = m_page->actionButton();
    // The add button is the neighbour before the list and takes the focus when the last entry
    // goes; with no after neighbour, leaving forward uses the next widget after it in the focus
    // chain.
    m_rows->setNeighbours(add, nullptr, add);

    connect(add, &QPushButton::clicked, this, [this] { addTimelineEvent(); });
    // The store passes the timeline value to showList on changes; the call below shows the current
    // records once.
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["timeline"]; },
        [this](const core::Value &list) { showList(list); });
    showList(m_list.records());
}

TimelineView::~TimelineView() = default;

void TimelineView::showList(const core::Value &list)
{
    // setList still runs for an empty list, so the column frees its rows.
    const bool empty = list.items().empty();
    m_empty->setVisible(empty);
    m_rows->setVisible(!empty);
    m_rows->setList(list);
}

void TimelineView::addTimelineEvent()
{
    m_list.appendNew(project::newTimelineEvent);
    // The new entry is taken to be the last; revealSoon waits for the layouts before scrolling to
    // it, and an empty column is not scrolled.
    if (m_rows->count() > 0)
        m_rows->revealSoon(m_rows->count() - 1);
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

Internal::TimelineRow *TimelineView::makeRow()
{
    auto *row = new Internal::TimelineRow(m_rows);
    // A row acts on whichever record is at its place when it is used.
    row->onEdit = [this, row](const char *field, const QString &text) {
        // A pooled row has no place, so its callbacks do nothing, and an entry without an id is
        // not edited.
        if (const auto index = m_rows->indexOf(row))
            if (const auto id = m_rows->idAt(*index))
                updateTimelineEvent(*id, fieldChange(field, text));
    };
    row->onMove = [this, row](long offset) {
        if (const auto index = m_rows->indexOf(row))
            moveAt(*index, offset);
    };
    row->onDelete = [this, row] {
        if (const auto index = m_rows->indexOf(row))
            deleteAt(*index);
    };
    return row;
}

void TimelineView::deleteAt(std::size_t index)
{
    const auto id = m_rows->idAt(index);
    if (!id)
        return;
    // The place came from indexOf, so rowAt yields a row, binding it if needed.
    QWidget *row = m_rows->rowAt(index);
    QWidget *focus = window()->focusWidget();
    // The focus is moved afterwards only when nothing has it, it is in this row, or it is outside
    // the view; a focus on another row of the view stays put.
    const bool keyboardHere = !focus || row->isAncestorOf(focus) || !isAncestorOf(focus);
    deleteTimelineEvent(*id);
    // The focus goes to the delete button of the entry that takes this one's place, or of the one
    // before it, or to the add button once the timeline is empty.
    if (keyboardHere)
        m_rows->focusAfterRemoval(index, deleteStop);
}

void TimelineView::moveAt(std::size_t index, long offset)
{
    const bool focusHere = m_rows->focusedRow() == m_rows->rowAt(index);
    // The stop is read before moving, because the move rebinds the row at this place to another
    // record.
    const int stop = m_rows->focusedStop();
    const core::Value before = m_list.records();
    moveTimelineEvent(long(index), offset);
    // The focus travels with the entry it moved, so the next press moves it on.
    if (focusHere && stop >= 0 && !m_list.records().isSameAs(before))
        m_rows->focusStop(std::size_t(long(index) + offset), stop);
}

} // namespace rq::views

/*
 * Shows one project list from the store as a list pane beside a form for the selected record;
 * DetailPane builds the form through buildForm when it is first needed. Every edit goes through a
 * ListSlice to the store. The store subscription on this list calls refresh, which rebuilds the
 * rows and refills the form from the stored record, with m_filling keeping that refill from being
 * written back. Editors are kept in m_editors in build order, and the select lambdas find theirs
 * by that slot. Photo import works on the store alone, and the delete confirmation checks a
 * QPointer before it touches the view.
 */
#include "ui/views/ListDetailView.h"

#include "ui/platform/PageServices.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/Icons.h"
#include "ui/theme/KeyboardActivation.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ImageImport.h"
#include "ui/views/ListEdits.h"
#include "ui/views/ListPane.h"
#include "ui/views/OneLineField.h"
#include "ui/views/PhotoCache.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rq::views {

namespace {

// The handle in a text area's lower right corner: dragging it changes the area's height only.
class HeightGrip : public QWidget
{
public:
    // The grip is a child of the text area and filters the area's events, so it moves back into
    // the corner each time the area is resized.
    explicit HeightGrip(QPlainTextEdit *area) : QWidget(area), m_area(area)
    {
        setFixedSize(12, 12);
        setCursor(Qt::SizeVerCursor);
        area->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        // Returning false lets the area still handle its own resize.
        return false;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press records the global y and the area's height; each move then sets the height from
        // these two values.
        m_startY = event->globalPosition().y();
        m_startHeight = m_area->height();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Only a drag with the left button resizes: dragging 30 pixels down from a 100-pixel area
        // makes it 130, and the height never goes under 48.
        if (event->buttons() & Qt::LeftButton)
            m_area->setFixedHeight(std::max(48, int(m_startHeight + event->globalPosition().y() - m_startY)));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::themeColors().textPlaceholder, 1));
        painter.drawLine(QPointF(11, 3), QPointF(3, 11));
        painter.drawLine(QPointF(11, 7), QPointF(7, 11));
    }

private:
    // Keeps a 2-pixel gap from the area's right and bottom edges.
    void place() { move(m_area->width() - width() - 2, m_area->height() - height() - 2); }

    QPlainTextEdit *m_area;
    qreal m_startY = 0;
    int m_startHeight = 0;
};

// The photo box: a dashed frame that runs its action on a click.
class PhotoBox : public QFrame
{
public:
    std::function<void()> onClick;

    explicit PhotoBox(QWidget *parent) : QFrame(parent)
    {
        theme::pressOnKeys(this, [this] {
            if (onClick)
                onClick();
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The action runs only on a left release still inside the box, so pressing and then
        // dragging off the box does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

// Runs after the view may be gone: it works on the store alone and merges the photo into the list
// the store holds when the file has been read.
QCoro::Task<> importPhotoInto(store::AppStore *store, std::string listKey, QString id)
{
    // Only one file is asked for. A cancel or a failure (nullopt) and an empty list both leave the
    // record unchanged.
    const std::optional<QStringList> urls = co_await importImageAsDataUrl(false);
    if (!urls || urls->isEmpty())
        co_return;
    // The id was copied into the coroutine, so the record that gets the photo is the one clicked,
    // even if the selection has moved on meanwhile.
    ListSlice(*store, std::move(listKey)).change(id, fieldChange("photoDataUrl", urls->first()));
}

} // namespace

ListDetailView::ListDetailView(store::AppStore &store, ListMember member, QWidget *parent)
    : QWidget(parent), m_store(store), m_member(std::move(member)), m_photos(PhotoCache::shared())
{
    RowLook look;
    look.thumbnail = m_member.circleThumbnail ? RowLook::Thumbnail::Circle : RowLook::Thumbnail::RoundedSquare;
    look.icon = m_member.icon;
    m_pane = new ListPane(m_member.heading, look, m_member.emptyText, m_photos, this);
    // The form is built when a record is first selected; until then the prompt stands alone.
    m_detail = std::make_unique<DetailPane>(this, m_pane, m_member.prompt, [this] { return buildForm(); });

    connect(m_pane, &ListPane::addClicked, this, [this] { addRecord(); });
    connect(m_pane, &ListPane::rowClicked, this, [this](const QString &id) { select(id); });

    const std::string key = m_member.listKey.toStdString();
    // The key is copied into the selector, so the selector holds its own copy of the list key; the
    // callback ignores the value and refreshes from the store.
    m_store.subscribe(
        this, [key](const store::AppState &state) { return state.projectData[key]; },
        [this](const core::Value &) { refresh(); });
    // The first refresh fills the pane without waiting for a store change.
    refresh();
}

ListDetailView::~ListDetailView() = default;

// The build order fixes the m_editors slots: the left field, the right field, then the large
// fields in order.
QWidget *ListDetailView::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("recordForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top block: photo box beside the name and the two small fields.
    auto *top = new QHBoxLayout;
    top->setSpacing(32);
    top->addWidget(buildPhotoBox(form), 0, Qt::AlignTop);
    top->addLayout(buildIdentity(form), 1);
    column->addLayout(top);
    column->addSpacing(32);
    column->addLayout(buildLargeFields(form));
    column->addSpacing(40);
    column->addLayout(buildDeleteRow(form));
    column->addStretch(1);
    return form;
}

// The photo box: the record's photo, or the placeholder's icon and caption; a click picks a photo.
QWidget *ListDetailView::buildPhotoBox(QWidget *form)
{
    auto *box = new PhotoBox(form);
    box->setObjectName(QStringLiteral("photoBox"));
    box->setFixedSize(m_member.photoBoxSize);
    box->setCursor(Qt::PointingHandCursor);
    // A click does nothing unless a record is selected and the detail pane is showing a record.
    box->onClick = [this] {
        if (m_selected && showsRecord())
            uploadPhoto(*m_selected);
    };
    m_photo = new CoverPhoto(m_photos, box);
    m_photo->setCornerRadius(7);
    m_placeholder = new QWidget(box);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *placeholderLayout = new QVBoxLayout(m_placeholder);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->setSpacing(m_member.placeholderGap);
    placeholderLayout->addStretch(1);
    auto *placeholderIcon = new QLabel(m_placeholder);
    placeholderIcon->setObjectName(QStringLiteral("photoIcon"));
    placeholderIcon->setAlignment(Qt::AlignCenter);
    auto *caption = new QLabel(m_member.photoCaption, m_placeholder);
    caption->setObjectName(QStringLiteral("photoCaption"));
    caption->setAlignment(Qt::AlignCenter);
    placeholderLayout->addWidget(placeholderIcon);
    placeholderLayout->addWidget(caption);
    placeholderLayout->addStretch(1);
    auto *boxLayout = new QGridLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(m_photo, 0, 0);
    boxLayout->addWidget(m_placeholder, 0, 0);
    // The placeholder hides whenever the photo reports that it shows a picture.
    connect(m_photo, &CoverPhoto::pictureChanged, m_placeholder, [this](bool shown) { m_placeholder->setVisible(!shown); });
    auto paintPlaceholderIcon = [this, placeholderIcon] {
        placeholderIcon->setPixmap(theme::iconPixmap(m_member.icon, 32, theme::themeColors().textSecondary, devicePixelRatioF()));
    };
    paintPlaceholderIcon();
    // The icon is repainted in the new theme's secondary colour. Because placeholderIcon is the
    // context object, the connection ends when that label is destroyed.
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, placeholderIcon, paintPlaceholderIcon);
    return box;
}

// The name over the two small fields.
QVBoxLayout *ListDetailView::buildIdentity(QWidget *form)
{
    auto *identity = new QVBoxLayout;
    identity->setSpacing(16);
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("recordName"));
    m_name->setAccessibleName(m_member.namePlaceholder);
    m_name->setPlaceholderText(m_member.namePlaceholder);
    showStartWhenIdle(m_name);
    // textEdited, unlike textChanged, is not emitted when QLineEdit::setText changes the text, so
    // the name field reacts only to typing.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_selected)
            updateRecord(*m_selected, fieldChange("name", text));
    });
    identity->addWidget(m_name);
    auto *small = new QGridLayout;
    small->setHorizontalSpacing(16);
    small->setColumnStretch(0, 1);
    small->setColumnStretch(1, 1);
    int smallColumn = 0;
    // The two fields sit in columns 0 and 1 with equal stretch, so each takes half the width.
    for (const RecordField &field : {m_member.leftField, m_member.rightField}) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        auto *label = new QLabel(field.label, form);
        label->setObjectName(QStringLiteral("fieldLabel"));
        // A narrow column breaks its label between words, as the fields narrow with it.
        label->setWordWrap(true);
        cell->addWidget(label);
        cell->addWidget(buildEditor(field, form));
        small->addLayout(cell, 0, smallColumn++);
    }
    identity->addLayout(small);
    identity->addStretch(1);
    return identity;
}

// The lower block: the large fields.
QVBoxLayout *ListDetailView::buildLargeFields(QWidget *form)
{
    auto *lower = new QVBoxLayout;
    lower->setSpacing(24);
    for (const RecordField &field : m_member.largeFields) {
        auto *block = new QVBoxLayout;
        block->setSpacing(8);
        auto *label = new QLabel(field.label, form);
        label->setObjectName(QStringLiteral("largeFieldLabel"));
        label->setWordWrap(true);
        block->addWidget(label);
        QWidget *editor = buildEditor(field, form);
        // A text field among the large fields gets the addressField object name, in place of the
        // name its editor had.
        if (field.kind == RecordField::Kind::Text)
            editor->setObjectName(QStringLiteral("addressField"));
        block->addWidget(editor);
        lower->addLayout(block);
    }
    return lower;
}

// The delete button, at the right.
QHBoxLayout *ListDetailView::buildDeleteRow(QWidget *form)
{
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_delete = new QPushButton(m_member.deleteLabel, form);
    m_delete->setObjectName(QStringLiteral("deleteRecord"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIcon(QIcon(theme::iconPixmap(QStringLiteral("trash-2"), 16, theme::dangerColor(), devicePixelRatioF())));
    m_delete->setIconSize(QSize(16, 16));
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_selected && showsRecord())
            confirmDelete(*m_selected);
    });
    actions->addWidget(m_delete);
    return actions;
}

QWidget *ListDetailView::buildEditor(const RecordField &field, QWidget *parent)
{
    Editor editor{field, nullptr, 0};
    // The slot is the index this editor will have in m_editors after the push_back below. The
    // select lambda looks its editor up by index rather than holding a reference, because
    // push_back may move the vector's elements.
    const std::size_t slot = m_editors.size();
    switch (field.kind) {
    case RecordField::Kind::Text: {
        auto *line = new QLineEdit(parent);
        line->setProperty("class", QStringLiteral("dashboard-input"));
        line->setPlaceholderText(field.placeholder);
        showStartWhenIdle(line);
        connect(line, &QLineEdit::textEdited, this, [this, key = field.key](const QString &text) {
            if (m_selected)
                updateRecord(*m_selected, fieldChange(key.toStdString(), text));
        });
        editor.widget = line;
        break;
    }
    case RecordField::Kind::Select: {
        auto *select = new QComboBox(parent);
        select->setProperty("class", QStringLiteral("dashboard-input"));
        select->addItems(field.options);
        select->setCursor(Qt::PointingHandCursor);
        select->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Only a pick of another option than the one shown changes the record, so a stored value
        // outside the options survives a look at the list.
        connect(select, &QComboBox::activated, this, [this, slot](int index) {
            Editor &e = m_editors[slot];
            // For example, with options "Lead" and "Extra" and a stored "Cameo", the box shows
            // "Lead" with shownOption 0. Picking "Lead" writes nothing, and picking "Extra" writes
            // "Extra".
            if (index == e.shownOption || index < 0)
                return;
            e.shownOption = index;
            if (m_selected)
                updateRecord(*m_selected, fieldChange(e.field.key.toStdString(), e.field.options.value(index)));
        });
        editor.widget = select;
        break;
    }
    case RecordField::Kind::TextArea: {
        auto *area = new QPlainTextEdit(parent);
        area->setObjectName(QStringLiteral("largeField"));
        area->setPlaceholderText(field.placeholder);
        area->setFixedHeight(field.height);
        area->setTabChangesFocus(true);
        // The area is the grip's parent, so the area owns it.
        new HeightGrip(area);
        connect(area, &QPlainTextEdit::textChanged, this, [this, area, key = field.key] {
            // textChanged also fires for setPlainText, so m_filling stops fillForm's own writes
            // from coming back as edits.
            if (!m_filling && m_selected)
                updateRecord(*m_selected, fieldChange(key.toStdString(), area->toPlainText()));
        });
        editor.widget = area;
        break;
    }
    }
    // Read out by its label.
    editor.widget->setAccessibleName(field.label);
    // After this push_back the editor's index equals slot.
    m_editors.push_back(editor);
    return editor.widget;
}

ListSlice ListDetailView::records() const
{
    // A new ListSlice is made on each call, keyed by this member's list.
    return ListSlice(m_store, m_member.listKey.toStdString());
}

core::Value ListDetailView::currentList() const
{
    return records().records();
}

bool ListDetailView::showsRecord() const
{
    return m_detail->showsRecord();
}

void ListDetailView::select(const std::optional<QString> &id)
{
    m_selected = id;
    refresh();
}

void ListDetailView::refresh()
{
    const core::Value list = currentList();
    // A record that is not an object, or whose id is not a string, gets a row with an empty id.
    m_pane->setRecords(list, [this](const core::Value &record) {
        ListRow row;
        const core::Value &id = record["id"];
        if (record.isObject() && id.isString())
            row.id = id.toQString();
        row.title = record["name"].toQString();
        row.detail = m_member.secondLine(record);
        row.photo = record["photoDataUrl"];
        return row;
    });
    // The form is refilled only when showSelected returns an object.
    const core::Value record = m_detail->showSelected(list, m_selected);
    if (record.isObject())
        fillForm(record);
}

void ListDetailView::fillForm(const core::Value &record)
{
    // Raised for the whole refill; the text area handler reads it.
    m_filling = true;
    const QString name = record["name"].toQString();
    showFieldText(m_name, name);
    for (Editor &editor : m_editors) {
        const core::Value &value = record[editor.field.key.toStdString()];
        if (auto *line = qobject_cast<QLineEdit *>(editor.widget)) {
            showFieldText(line, value.toQString());
        } else if (auto *select = qobject_cast<QComboBox *>(editor.widget)) {
            // A stored value that is not among the options shows the first option, index 0.
            // shownOption records what is shown, so the activated handler can compare against it.
            const int index = std::max(0, int(editor.field.options.indexOf(value.toQString())));
            editor.shownOption = index;
            if (select->currentIndex() != index)
                select->setCurrentIndex(index);
        } else if (auto *area = qobject_cast<QPlainTextEdit *>(editor.widget)) {
            const QString text = value.toQString();
            // setPlainText resets the cursor and clears the undo history, so the text is set only
            // when it differs, as when the store echoes back what was just typed.
            if (area->toPlainText() != text)
                area->setPlainText(text);
        }
    }
    m_photo->setDataUrl(record["photoDataUrl"]);
    m_photo->setAccessibleName(name);
    // Set here directly as well as by the pictureChanged connection.
    m_placeholder->setVisible(!m_photo->hasPicture());
    m_filling = false;
}

void ListDetailView::addRecord()
{
    // The new id is stored in m_selected inside the factory, so the refresh below selects the new
    // record and fills the form with it.
    records().appendNew([this](const QString &id) {
        m_selected = id;
        return m_member.newRecord(id);
    });
    refresh();
    // The last row, where revealRow is pointed, is brought into view.
    m_pane->revealRow(m_pane->rowCount() - 1);
}

void ListDetailView::updateRecord(const QString &id, const core::Value &changes)
{
    records().change(id, changes);
}

void ListDetailView::deleteRecord(const QString &id)
{
    // The selection is cleared before the removal, so the refresh shows the prompt rather than
    // looking for a record that is gone.
    if (m_selected == id)
        m_selected.reset();
    records().remove(id);
    refresh();
}

QCoro::Task<> ListDetailView::uploadPhoto(QString id)
{
    // Only a store pointer and copies of the key and id are handed over, so the import does not
    // touch this view once the dialog is open.
    return importPhotoInto(&m_store, m_member.listKey.toStdString(), std::move(id));
}

QCoro::Task<> ListDetailView::confirmDelete(QString id)
{
    // The view may be destroyed while the question is open; self then turns null and the coroutine
    // stops. The question is copied before the await for the same reason.
    QPointer<ListDetailView> self(this);
    const QString question = m_member.deleteQuestion;
    const bool yes = co_await platform::askConfirm(question);
    if (!self || !yes)
        co_return;
    // The place is read before the removal, so focus can move to the record that takes the deleted
    // one's place; a negative place skips that step.
    const long place = indexOfRecord(self->currentList(), id);
    self->deleteRecord(id);
    // The selection is cleared and the prompt shown; the keyboard stays with the list, on the
    // record that followed the deleted one.
    if (place >= 0)
        self->m_pane->focusAfterRemoval(int(place));
}

} // namespace rq::views

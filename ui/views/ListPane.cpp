/*
 * Shows a list of records as painted rows and a detail side beside them. RecordListModel keeps the
 * current records and makes a ListRow with the caller's MakeRow only when a row is painted or read
 * by accessibility. RowDelegate paints from those rows. ListPane hands new lists and the selected
 * id to the model, then repaints only the rows the model has queued as changed. Clicks, and Space
 * or Enter on the current row, emit rowClicked with the record's id. DetailPane places the pane
 * beside a scroll area whose stack shows a prompt or a form page made on first use. showSelected
 * switches between them and returns a record only when it differs from the one last shown.
 */
#include "ui/views/ListPane.h"

#include "ui/platform/ShownText.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ListEdits.h"
#include "ui/views/PhotoCache.h"
#include "ui/views/ScrollFollow.h"
#include "ui/views/StackPage.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rq::views {

namespace Internal {

// The rows of a pane: the records they are drawn from, each row made from its record when it is
// painted or read, so a long list costs only the rows in sight.
class RecordListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: any valid parent asks for children, and there are none.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_records.size()); }
    // Rows are painted by the delegate; a screen reader reads them through these roles.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against an index left over from before rows were removed.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::AccessibleTextRole)
            return row(index.row()).title;
        if (role == Qt::AccessibleDescriptionRole)
            return row(index.row()).detail;
        return {};
    }

    // A new ListRow is made on every call; nothing is cached, so painting costs one MakeRow call
    // per visible row.
    ListRow row(int index) const { return m_makeRow(m_records[std::size_t(index)]); }
    // The id of a row's record; none for an entry that is no record.
    std::optional<QString> idAt(int index) const
    {
        // The caller passes a row in range; both callers take it from an index of the view.
        const core::Value &record = m_records[std::size_t(index)];
        const core::Value &id = record["id"];
        if (!record.isObject() || !id.isString())
            return std::nullopt;
        return id.toQString();
    }
    bool isSelected(int index) const
    {
        return m_selected && m_selectedRow == index;
    }

    void setRecords(const core::Value &list, const ListPane::MakeRow &makeRow)
    {
        m_makeRow = makeRow;
        const core::Array &records = list.items();
        const std::size_t oldCount = m_records.size();
        const std::size_t newCount = records.size();

        // Appending or removing a single record is told as such, so the view keeps its scroll place.
        if (newCount == oldCount + 1 && sharesPrefix(records, oldCount)) {
            beginInsertRows({}, int(oldCount), int(oldCount));
            m_records.push_back(records.back());
            endInsertRows();
        } else if (newCount + 1 == oldCount && removedIndex(records) >= 0) {
            const int removed = removedIndex(records);
            beginRemoveRows({}, removed, removed);
            m_records.erase(m_records.begin() + removed);
            endRemoveRows();
        } else if (newCount == oldCount) {
            for (std::size_t i = 0; i < newCount; ++i) {
                if (records[i].isSameAs(m_records[i]))
                    continue;
                m_records[i] = records[i];
                m_changedRows.push_back(int(i));
            }
        } else {
            // Any other difference rebuilds the whole model.
            beginResetModel();
            m_records = records;
            endResetModel();
        }
        // The selected record may now sit at another row, or be gone.
        updateSelectedRow();
    }

    void setSelectedId(const std::optional<QString> &id)
    {
        m_selected = id;
        // A std::string copy lets updateSelectedRow compare each record's id without converting
        // the QString again.
        m_selectedUtf8 = id ? id->toStdString() : std::string();
        updateSelectedRow();
    }

    // Rows drawn differently since the last call. The pane repaints just these: a list view
    // told of changed data repaints its whole viewport.
    std::vector<int> takeChangedRows() { return std::exchange(m_changedRows, {}); }

private:
    // The caller guarantees `records` has at least `count` entries.
    bool sharesPrefix(const core::Array &records, std::size_t count) const
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (!records[i].isSameAs(m_records[i]))
                return false;
        }
        return true;
    }

    // The index whose record is missing from `records`, the others being the same objects in
    // order; -1 when the lists differ otherwise.
    int removedIndex(const core::Array &records) const
    {
        // Old [a,b,c,d] and new [a,c,d]: i stops at 1 (c is not b), then c and d match old entries
        // 2 and 3, so 1 is returned. Old [a,b,c] and new [a,b] run i to 2, the last row.
        std::size_t i = 0;
        while (i < records.size() && records[i].isSameAs(m_records[i]))
            ++i;
        for (std::size_t j = i; j < records.size(); ++j) {
            if (!records[j].isSameAs(m_records[j + 1]))
                return -1;
        }
        return int(i);
    }

    void updateSelectedRow()
    {
        // Stays -1 when nothing is selected or the id is not among the records; the first match
        // wins.
        int next = -1;
        if (m_selected) {
            for (std::size_t i = 0; i < m_records.size(); ++i) {
                const core::Value &id = m_records[i]["id"];
                if (m_records[i].isObject() && id.isString() && id.toStdString() == m_selectedUtf8) {
                    next = int(i);
                    break;
                }
            }
        }
        // An unchanged row queues no repaint.
        if (next == m_selectedRow)
            return;
        const int previous = m_selectedRow;
        m_selectedRow = next;
        // Both rows are repainted, one losing the highlight and one gaining it; -1 and rows past
        // the end, such as a removed previous row, are skipped.
        for (int changedRow : {previous, next}) {
            if (changedRow >= 0 && changedRow < rowCount())
                m_changedRows.push_back(changedRow);
        }
    }

    core::Array m_records;
    ListPane::MakeRow m_makeRow;
    std::optional<QString> m_selected;
    std::string m_selectedUtf8;
    int m_selectedRow = -1;
    std::vector<int> m_changedRows;
};

namespace {

// These sizes are shared by sizeHint and paint, which must agree on the row layout.
const int rowPaddingY = 12;
const int rowPaddingX = 16;
const int thumbnailSide = 32;
const int gap = 12;

QFont titleFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

QFont detailFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

// Paints one row: highlight, line below, thumbnail (photo or icon), title and second line.
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(RecordListModel *model, RowLook look, std::shared_ptr<PhotoCache> photos, QAbstractItemView *list)
        : QStyledItemDelegate(list), m_model(model), m_look(std::move(look)), m_photos(std::move(photos)), m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // If the title is 20 px high and the detail 15 px, the text needs 35 px, more than the 32
        // px thumbnail, so the row is 35 + 24 + 1 = 60 px. The extra pixel holds the line below.
        const int text = QFontMetrics(titleFont(option.font)).height() + QFontMetrics(detailFont(option.font)).height();
        const int thumb = m_look.thumbnail == RowLook::Thumbnail::PlainIcon ? 16 : thumbnailSide;
        return {option.rect.width(), std::max(text, thumb) + 2 * rowPaddingY + 1};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ListRow row = m_model->row(index.row());
        const bool selected = m_model->isSelected(index.row());
        const theme::ThemeColors &theme = theme::themeColors();
        // Text and icon take the on-accent colour over the selected row's accent fill.
        const QColor text = selected ? theme::onAccentColor() : theme.textPrimary;
        const QRect r = option.rect;

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (selected)
            painter->fillRect(r, theme.accent);
        // The bottom pixel row, the one sizeHint added.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), theme.border);

        const int contentTop = r.top() + rowPaddingY;
        // Leaves out the padding and the line, so the thumbnail and text centre within what
        // remains.
        const int contentHeight = r.height() - 1 - 2 * rowPaddingY;
        int x = r.left() + rowPaddingX;
        x += paintThumbnail(painter, row, selected, text, QPoint(x, contentTop), contentHeight);

        // QRect::right() is inclusive, hence the +1. The width is clamped to 0 when the row is too
        // narrow for any text.
        const int textWidth = std::max(0, r.right() - rowPaddingX - x + 1);
        const QFont title = titleFont(option.font);
        const QFont detail = detailFont(option.font);
        const QFontMetrics titleMetrics(title);
        const QFontMetrics detailMetrics(detail);
        const int blockHeight = titleMetrics.height() + detailMetrics.height();
        const int top = contentTop + (contentHeight - blockHeight) / 2;

        painter->setPen(text);
        painter->setFont(title);
        painter->drawText(QRect(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(platform::textToShow(row.title), Qt::ElideRight, textWidth));
        painter->setFont(detail);
        painter->setOpacity(0.8);
        // Without elideDetail the full detail is drawn, and its rect runs to the row's right edge
        // instead of stopping at the padding.
        const QString detailText = m_look.elideDetail ? detailMetrics.elidedText(platform::textToShow(row.detail), Qt::ElideRight, textWidth)
                                                      : platform::textToShow(row.detail);
        painter->drawText(QRect(x, top + titleMetrics.height(), m_look.elideDetail ? textWidth : r.right() - x,
                                detailMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, detailText);
        // The row the keys have reached while the list holds the keyboard focus: the window's focus
        // ring, in white on the selected row's accent.
        if (m_list && m_list->hasFocus() && m_list->currentIndex() == index) {
            painter->setOpacity(1.0);
            painter->setPen(QPen(selected ? theme::onAccentColor() : theme.accent, 2));
            painter->setBrush(Qt::NoBrush);
            // Inset by 2 px so the 2 px pen stays inside the row, and by one more at the bottom to
            // clear the line.
            painter->drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -3), 6, 6);
        }
        painter->restore();
    }

    // Paints the icon or the photo of a row at `at`, the top left of the row's content; answers
    // the width it takes with the gap after it.
    int paintThumbnail(QPainter *painter, const ListRow &row, bool selected, const QColor &text, QPoint at,
                       int contentHeight) const
    {
        // Icons and photos are rendered at the device's pixel ratio so they stay sharp on
        // high-density screens.
        const qreal ratio = painter->device()->devicePixelRatioF();
        if (m_look.thumbnail == RowLook::Thumbnail::PlainIcon) {
            // PlainIcon draws only a 16 px icon, centred vertically and without a backdrop.
            const QRect iconRect(at.x(), at.y() + (contentHeight - 16) / 2, 16, 16);
            painter->setOpacity(0.7);
            painter->drawPixmap(iconRect, theme::iconPixmap(m_look.icon, 16, text, ratio));
            painter->setOpacity(1.0);
            return 16 + gap;
        }
        const QRectF thumb(at.x(), at.y() + (contentHeight - thumbnailSide) / 2.0, thumbnailSide, thumbnailSide);
        QPainterPath shape;
        if (m_look.thumbnail == RowLook::Thumbnail::Circle)
            shape.addEllipse(thumb);
        else
            shape.addRoundedRect(thumb, 4, 4);
        QColor onAccentVeil = theme::onAccentColor();
        // An alpha of 51 out of 255 gives a 20 % veil over the accent.
        onAccentVeil.setAlpha(51);
        painter->fillPath(shape, selected ? onAccentVeil : theme::shadeColor(13));
        // A photo not decoded yet comes on a worker thread; the icon stands in until it is ready.
        const QPixmap photo = m_photos->coverSoon(
            row.photo, QSize(qRound(thumbnailSide * ratio), qRound(thumbnailSide * ratio)), m_list,
            [list = m_list] {
                // The QPointer guards the callback, which may run after the list has been
                // destroyed; then it repaints nothing.
                if (list)
                    list->viewport()->update();
            });
        if (!photo.isNull()) {
            painter->save();
            painter->setClipPath(shape);
            painter->drawPixmap(thumb.toRect(), photo);
            painter->restore();
        } else {
            // Centres the 16 px icon in the 32 px backdrop.
            const QRectF iconRect(thumb.center() - QPointF(8, 8), QSizeF(16, 16));
            painter->drawPixmap(iconRect.toRect(), theme::iconPixmap(m_look.icon, 16, text, ratio));
        }
        return thumbnailSide + gap;
    }

private:
    RecordListModel *m_model;
    RowLook m_look;
    std::shared_ptr<PhotoCache> m_photos;
    // Guarded, since paint and the photo callback read it while the view may be going away.
    QPointer<QAbstractItemView> m_list;
};

const int formMaxWidth = 800;

} // namespace

} // namespace Internal

ListPane::ListPane(const QString &heading, RowLook look, const QString &emptyText, std::shared_ptr<PhotoCache> photos,
                   QWidget *parent)
    : QWidget(parent), m_emptyText(emptyText), m_photos(photos ? std::move(photos) : PhotoCache::shared())
{
    setObjectName(QStringLiteral("listPane"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(250);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("listPaneHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    auto *title = new QLabel(heading, header);
    title->setObjectName(QStringLiteral("listPaneHeading"));
    m_add = new theme::IconButton(QStringLiteral("plus"), 16,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("--text-primary"))
                .flat(),
            header);
    m_add->setProperty("class", QStringLiteral("icon-button"));
    m_add->setObjectName(QStringLiteral("listPaneAdd"));
    m_add->setFixedSize(32, 32);
    headerLayout->addWidget(title, 0, Qt::AlignVCenter);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_add, 0, Qt::AlignVCenter);

    m_model = new Internal::RecordListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listPaneRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new Internal::RowDelegate(m_model, std::move(look), m_photos, m_list));
    // sizeHint ignores the index, so one size holds for every row and the view need not ask row by
    // row.
    m_list->setUniformItemSizes(true);
    // The highlight comes from the model's selected id, not from the view's selection model.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab reaches the rows one by one (and leaves after the last), and Space or Enter select the row
    // reached, as a click does.
    m_list->setFocusPolicy(Qt::TabFocus);
    m_list->setTabKeyNavigation(true);
    // The filter turns Space and Enter into row clicks; see eventFilter.
    m_list->installEventFilter(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->viewport()->setAutoFillBackground(false);

    m_body = new QStackedWidget(this);
    m_body->addWidget(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_body, 1);

    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this,
            [this] { m_list->viewport()->update(); });

    connect(m_add, &QPushButton::clicked, this, &ListPane::addClicked);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // An entry that is not a record emits nothing.
        if (const auto id = m_model->idAt(index.row()))
            Q_EMIT rowClicked(*id);
    });
}

bool ListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool presses = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QModelIndex current = m_list->currentIndex();
        // Only the keypad modifier is allowed, so keypad Enter counts but Shift+Space does not.
        // The key is consumed even when the row has no id.
        if (presses && !(key->modifiers() & ~Qt::KeypadModifier) && current.isValid()) {
            if (const auto id = m_model->idAt(current.row()))
                Q_EMIT rowClicked(*id);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ListPane::~ListPane() = default;

void ListPane::setRecords(const core::Value &list, const MakeRow &makeRow)
{
    // Anything but an array shows as an empty list.
    m_model->setRecords(list.isArray() ? list : core::Value::emptyArray(), makeRow);
    // The empty text is built only when the list is empty.
    QWidget *shown = m_model->rowCount() == 0 ? static_cast<QWidget *>(emptyLabelMade()) : m_list;
    if (m_body->currentWidget() != shown)
        m_body->setCurrentWidget(shown);
    repaintChangedRows();
}

// The text in place of the rows, made the first time the list is empty: a pane that always has
// rows never builds or styles it.
QLabel *ListPane::emptyLabelMade()
{
    if (!m_empty) {
        m_empty = new QLabel(m_emptyText, m_body);
        m_empty->setObjectName(QStringLiteral("listPaneEmpty"));
        m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_empty->setWordWrap(true);
        m_body->addWidget(m_empty);
    }
    return m_empty;
}

void ListPane::setSelectedId(const std::optional<QString> &id)
{
    m_model->setSelectedId(id);
    repaintChangedRows();
}

void ListPane::repaintChangedRows()
{
    for (int row : m_model->takeChangedRows())
        m_list->viewport()->update(m_list->visualRect(m_model->index(row)));
}

int ListPane::rowCount() const
{
    return m_model->rowCount();
}

void ListPane::revealRow(int index)
{
    m_list->scrollTo(m_model->index(index));
}

void ListPane::focusAfterRemoval(int place)
{
    if (m_model->rowCount() == 0) {
        m_add->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With 3 rows left and place 3, which was the last row, the focus goes to row 2.
    const QModelIndex row = m_model->index(std::clamp(place, 0, m_model->rowCount() - 1));
    m_list->setCurrentIndex(row);
    m_list->scrollTo(row);
    m_list->setFocus(Qt::OtherFocusReason);
}

DetailPane::DetailPane(QWidget *view, ListPane *pane, const QString &prompt, MakeForm makeForm)
    : m_pane(pane), m_scroll(new QScrollArea(view)), m_makeForm(std::move(makeForm))
{
    m_scroll->setObjectName(QStringLiteral("detailPane"));
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields inside, not to the pane
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A form wider than the pane, in a small window, scrolls sideways as well.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followPointerOnScroll(m_scroll);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(40, 40, 40, 40);

    m_pages = new QStackedWidget(content);
    m_prompt = new QLabel(prompt);
    m_prompt->setObjectName(QStringLiteral("detailPrompt"));
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setWordWrap(true);
    m_pages->addWidget(m_prompt);
    contentLayout->addWidget(m_pages, 1);
    m_scroll->setWidget(content);

    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pane);
    layout->addWidget(m_scroll, 1);
}

DetailPane::DetailPane(QWidget *view, ListPane *pane, const QString &prompt, QWidget *form)
    : DetailPane(view, pane, prompt, [form] { return form; })
{
    placeForm();
}

// The form's page, second in the stack, made once.
void DetailPane::placeForm()
{
    // The maker is cleared on first use, so later calls return here and the form page stays at
    // index 1.
    if (!m_makeForm)
        return;
    QWidget *form = std::exchange(m_makeForm, nullptr)();
    auto *formPage = new StackPage;
    auto *formRow = new QHBoxLayout(formPage);
    formRow->setContentsMargins(0, 0, 0, 0);
    formRow->setSpacing(0);
    form->setMaximumWidth(Internal::formMaxWidth);
    formRow->addStretch(1);
    // A stretch of 1 on each side against 1000 for the form gives the form nearly all the width up
    // to its maximum; the rest splits evenly, so it centres.
    formRow->addWidget(form, 1000, Qt::AlignTop);
    formRow->addStretch(1);
    m_pages->addWidget(formPage);
}

bool DetailPane::showsRecord() const
{
    // Page 0 is the prompt; page 1 is the form once placed.
    return m_pages->currentIndex() == 1;
}

core::Value DetailPane::showSelected(const core::Value &list, const std::optional<QString> &selectedId)
{
    m_pane->setSelectedId(selectedId);
    // Both branches yield a temporary core::Value whose lifetime the const reference extends, so
    // `record` stays valid.
    const core::Value &record = selectedId ? recordWithId(list, *selectedId) : core::Value();
    if (!record.isObject()) {
        // Clearing the last shown record means selecting the same record again later returns it
        // anew.
        m_shown = {};
        showStackPage(m_pages, 0);
        return {};
    }
    // The first record shown builds the form page.
    if (!showsRecord()) {
        placeForm();
        showStackPage(m_pages, 1);
    }
    // The same object as last time returns null, so the caller need not refill the form.
    if (record.isSameAs(m_shown))
        return {};
    m_shown = record;
    return record;
}

} // namespace rq::views

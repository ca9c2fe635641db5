/*
 * Shows the store's "moodboard" list as a grid of captioned picture cards and appends, edits and
 * deletes its records through a ListSlice. The grid reuses a limited set of cards as the board
 * scrolls, so each card finds the record it shows only when the user acts. Pictures are decoded
 * off the UI thread by MoodPictures at each box's device-pixel size. They are requested when a box
 * paints, and ahead of need for cards on screen and one screen around it. A store subscription
 * calls refresh, which reshows the cards, drops cached pictures of removed records and schedules
 * those requests.
 */
#include "ui/views/MoodBoardView.h"

#include "ui/core/RecordId.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ImageImport.h"
#include "ui/views/ListEdits.h"
#include "ui/views/OneLineField.h"
#include "ui/views/MoodPictures.h"
#include "ui/views/CardsInSight.h"
#include "ui/views/ProductionPage.h"

#include <QApplication>
#include <QChildEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace rq::views {

namespace {

// Appends one new picture per data URL, in order, to the board as the store holds it now, and
// writes the board back once.
void appendMoodImages(store::AppStore &store, const QStringList &urls)
{
    // The slice reads the board when this runs, after the file dialog has closed, so records added
    // in the meantime are counted and kept.
    const ListSlice board(store, "moodboard");
    QSet<QString> taken;
    for (const core::Value &image : board.records().items())
        taken.insert(image["id"].toQString());
    core::Array added;
    added.reserve(std::size_t(urls.size()));
    for (const QString &url : urls) {
        // Each new id is redrawn until it matches neither an existing record nor one drawn earlier
        // in this batch.
        QString id = core::newMoodImageId();
        while (taken.contains(id))
            id = core::newMoodImageId();
        taken.insert(id);
        added.push_back(project::newMoodImage(id, url));
    }
    // The whole batch goes in one append, so the store sees a single change.
    board.append(added);
}

// Shared by the picture box's corner clip, the card outline and the shadow pieces, so all three
// round at the same curve.
constexpr qreal cardRadius = 8;

} // namespace

namespace Internal {

// The 4 : 3 picture box: black behind the picture, which covers the box; a placeholder when the
// data URL holds no picture.
class MoodImageBox : public QWidget
{
public:
    MoodImageBox(MoodPictures &pictures, QWidget *parent) : QWidget(parent), m_pictures(pictures)
    {
        // paintEvent fills every pixel of the box, the band and the body, so Qt can skip clearing
        // the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setDataUrl(const core::Value &url)
    {
        // An unchanged value, judged by isSameAs and by kind, skips the repaint when a reused card
        // is shown the same picture again.
        if (url.isSameAs(m_url) && url.kind() == m_url.kind())
            return;
        m_url = url;
        update();
    }
    // Matched against the identity that MoodPictures::pictureReady carries, to find which boxes to
    // repaint.
    const void *identity() const { return m_url.identity(); }

    // Pictures are decoded and cached at this size. For example, 278 by 209 at ratio 1.5 gives 417
    // by 314, after rounding 313.5. A new width or screen ratio therefore asks for a new decode.
    QSize deviceSize() const
    {
        const qreal ratio = devicePixelRatioF();
        return QSize(qRound(width() * ratio), qRound(height() * ratio));
    }
    void requestPicture()
    {
        // A box that has not been laid out yet has no size to decode for.
        if (!size().isEmpty())
            m_pictures.request(m_url, deviceSize());
    }
    MoodPictures::State state() const { return m_pictures.state(m_url, deviceSize()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Only the band of the card's rounded top corners (inside its 1 px border) is clipped;
        // the rest is a plain copy, which keeps scrolling cheap.
        const int r = int(cardRadius) - 1;
        // With cardRadius 8, r is 7. A 278 by 209 box gets a band of 0,0,278,7 and a body of
        // 0,7,278,202. A box shorter than 7 px is all band.
        const QRect band(0, 0, width(), std::min(r, height()));
        const QRect body(0, band.height(), width(), height() - band.height());
        const MoodPictures::State now = state();
        // Paint asks only for an absent picture. Pending, ready and broken pictures are not asked
        // for again.
        if (now == MoodPictures::State::Absent)
            requestPicture();
        // The cache may hand back a picture of an older size while the new one decodes. It is
        // stretched to fit below.
        const QPixmap picture = now == MoodPictures::State::Broken ? QPixmap() : m_pictures.picture(m_url, deviceSize());

        // The area outside the rounded corners takes the page colour, so the card's corners look
        // cut.
        painter.fillRect(band, theme::themeColors().bgPrimary);
        if (picture.isNull()) {
            painter.fillRect(body, Qt::black);
        } else {
            // sx and sy map box coordinates into picture pixels, so a picture of any size fills
            // the box: 417 pixels over a width of 278 gives 1.5.
            const qreal sx = picture.width() / qreal(width());
            const qreal sy = picture.height() / qreal(height());
            painter.drawPixmap(QRectF(body), picture, QRectF(body.x() * sx, body.y() * sy, body.width() * sx, body.height() * sy));
        }
        {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath corners;
            // The rounded rectangle reaches r below the box, so inside the band only its two top
            // corners are round.
            corners.addRoundedRect(QRectF(0, 0, width(), height() + r), r, r);
            painter.setClipRect(band);
            // Clipping to the band and to the rounded path limits the antialiased work to the
            // corners.
            painter.setClipPath(corners, Qt::IntersectClip);
            painter.fillRect(band, Qt::black);
            if (!picture.isNull()) {
                const qreal sx = picture.width() / qreal(width());
                const qreal sy = picture.height() / qreal(height());
                painter.drawPixmap(QRectF(band), picture, QRectF(0, 0, band.width() * sx, band.height() * sy));
            }
            painter.restore();
        }
        // A picture that failed to decode shows a centred grey icon, with a label 8 px below it.
        if (now == MoodPictures::State::Broken) {
            const QColor grey(0x9e, 0x9e, 0x9e);
            const QPixmap icon = theme::iconPixmap(QStringLiteral("image-off"), 32, grey, devicePixelRatioF());
            // The icon's top sits 28 px above the middle. In a box 209 high that is y 76, so the
            // label starts at 116.
            const QRect iconBox((width() - 32) / 2, height() / 2 - 28, 32, 32);
            if (!icon.isNull())
                painter.drawPixmap(iconBox, icon);
            painter.setPen(grey);
            QFont f = font();
            f.setPixelSize(13);
            painter.setFont(f);
            painter.drawText(QRect(0, iconBox.bottom() + 8, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("Mood"));
        }
    }

private:
    MoodPictures &m_pictures;
    core::Value m_url;
};

// One card: the picture box with the delete button laid over it, and the caption below.
class MoodCard : public QWidget
{
public:
    // Set by MoodBoardView::makeCard. Both are checked before use, so a card without them does
    // nothing.
    std::function<void(const QString &)> onCaption;
    std::function<void()> onDelete;

    MoodCard(MoodPictures &pictures, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("moodCard"));
        setProperty("class", QStringLiteral("mood-card"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The grid asks heightForWidth for each column width, so the card keeps the box at 4:3 at
        // any width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);

        image = new MoodImageBox(pictures, this);
        image->setObjectName(QStringLiteral("moodImage"));
        image->setAccessibleName(QStringLiteral("Mood"));
        remove = new theme::IconButton(QStringLiteral("trash-2"), 16,
                theme::IconButtonOptions::painted(QStringLiteral("white"), QSize(32, 32)), image);
        remove->setObjectName(QStringLiteral("moodDelete"));
        remove->setProperty("class", QStringLiteral("mood-delete-btn"));
        remove->setToolTip(QStringLiteral("Delete image"));
        remove->setCircle(theme::shadeColor(153));
        // The button stays invisible until the pointer or keyboard focus reaches the card.
        remove->setOpacity(0.0);
        caption = new QLineEdit(this);
        showStartWhenIdle(caption);
        caption->setObjectName(QStringLiteral("moodCaption"));
        caption->setPlaceholderText(QStringLiteral("Add a caption..."));

        // Focus changes on the two children come to eventFilter, which shows or hides the delete
        // button.
        remove->installEventFilter(this);
        caption->installEventFilter(this);
        // textEdited fires only for user edits, not for text set from code, so showing a record
        // does not write its caption back to the store.
        connect(caption, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onCaption)
                onCaption(text);
        });
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (onDelete)
                onDelete();
        });
    }

    void display(const core::Value &picture)
    {
        image->setDataUrl(picture["url"]);
        showFieldText(caption, picture["caption"].toQString());
        // A card shown another picture as the board scrolls keeps no hover from its last place.
        if (!underMouse() && !holdsFocus())
            remove->setOpacity(0.0);
    }

    // The box is 4:3 inside the 1 px border on each side. A card 280 wide gives lround(278 × 0.75)
    // = lround(208.5) = 209.
    static int imageHeight(int width) { return int(std::lround((width - 2) * 3.0 / 4.0)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Border, picture, 12 px gap, caption, 12 px gap, border. With a caption hint of 30 and
        // width 280 that is 1+209+12+30+12+1 = 265.
        return 1 + imageHeight(width) + 12 + caption->sizeHint().height() + 12 + 1;
    }
    QSize sizeHint() const override { return QSize(280, heightForWidth(280)); }

    MoodImageBox *image;
    theme::IconButton *remove;
    QLineEdit *caption;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int imageH = imageHeight(width());
        image->setGeometry(1, 1, width() - 2, imageH);
        // The button sits 8 px in from the picture's top-right corner: x 238 for a 278-wide
        // picture.
        remove->setGeometry(image->width() - 8 - 32, 8, 32, 32);
        // The caption is inset 13 px on each side, the border plus 12, so it is 254 wide on a 280
        // card.
        caption->setGeometry(13, 1 + imageH + 12, width() - 26, caption->sizeHint().height());
    }
    void paintEvent(QPaintEvent *) override
    {
        const theme::ThemeColors &theme = theme::themeColors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The picture box covers the top; only the caption area is filled, and the border is one
        // thin line: both stay cheap while the board scrolls.
        painter.save();
        // The clip starts just above the picture's bottom edge, so only the caption area gets
        // filled. The picture box paints the top itself.
        painter.setClipRect(QRect(0, image->geometry().bottom() - 1, width(), height()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.bgPrimary);
        painter.drawRoundedRect(outline, cardRadius, cardRadius);
        painter.restore();
        QPen border(theme.border, 1);
        // A cosmetic pen stays one device pixel wide at any scale.
        border.setCosmetic(true);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, cardRadius, cardRadius);
    }
    void enterEvent(QEnterEvent *event) override
    {
        remove->fadeTo(1.0, 200);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        // Leaving the card while focus is inside it keeps the delete button visible.
        if (!holdsFocus())
            remove->fadeTo(0.0, 200);
        QWidget::leaveEvent(event);
    }
    // The card the keyboard is in shows the look the pointer gives it: its delete button.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            remove->fadeTo(1.0, 200);
        else if (event->type() == QEvent::FocusOut && !underMouse() && !isAncestorOf(QApplication::focusWidget()))
            remove->fadeTo(0.0, 200);
        return QWidget::eventFilter(watched, event);
    }

private:
    bool holdsFocus() const { return remove->hasFocus() || caption->hasFocus(); }
};

// The grid's own widget, which paints the cards' soft shadows beneath them. The shadow is drawn
// once per card size and then copied, only along the card's edges, since the card covers the rest.
class MoodGrid : public CardsInSight
{
public:
    using CardsInSight::CardsInSight;

protected:
    // A card's shadow reaches past the card, where Qt repaints nothing when the card is hidden,
    // moved or resized: that band is repainted here, at the old place and at the new.
    void childEvent(QChildEvent *event) override
    {
        // Each widget child gets this filter as it is added, so later moves, resizes and
        // visibility changes of cards reach eventFilter.
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        CardsInSight::childEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *card = qobject_cast<QWidget *>(watched);
        // Only direct child widgets are handled here. Everything else passes straight to
        // CardsInSight.
        if (!card || card->parentWidget() != this)
            return CardsInSight::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Show:
            updateShadow(card->geometry());
            break;
        case QEvent::Move:
            // A move repaints the shadow band at the old position, with the current size, and
            // again at the new geometry.
            updateShadow(QRect(static_cast<QMoveEvent *>(event)->oldPos(), card->size()));
            updateShadow(card->geometry());
            break;
        case QEvent::Resize:
            // A resize keeps the position, so the old band is the current position with the old
            // size.
            updateShadow(QRect(card->pos(), static_cast<QResizeEvent *>(event)->oldSize()));
            updateShadow(card->geometry());
            break;
        default:
            break;
        }
        return CardsInSight::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // The dirty rect grows by the shadow margin, so a card whose shadow reaches into it gets
        // painted even when the card itself lies outside.
        const QRect dirty = event->rect().adjusted(-margin, -margin, margin, margin);
        for (QObject *child : children()) {
            auto *card = qobject_cast<QWidget *>(child);
            if (!card || !card->isVisible() || !card->geometry().intersects(dirty))
                continue;
            const QSize size = card->size();
            const QPixmap &shadow = shadowFor(size);
            const QPoint origin = card->pos() - QPoint(margin, margin);
            const int w = size.width() + 2 * margin;
            const int h = size.height() + 2 * margin;
            // Each piece covers the margin plus the corner radius, which the rounded card leaves
            // uncovered. For a 280 by 265 card: w 300, h 285, edge 18, above 0,0,300,18, below
            // 0,267,300,18, left 0,18,18,249, right 282,18,18,249.
            const int edge = margin + int(cardRadius);
            const QRect pieces[] = {
                QRect(0, 0, w, edge),                                   // above
                QRect(0, h - edge, w, edge),                            // below
                QRect(0, edge, edge, h - 2 * edge),                     // left
                QRect(w - edge, edge, edge, h - 2 * edge),              // right
            };
            const qreal ratio = shadow.devicePixelRatio();
            for (const QRect &piece : pieces) {
                // Side pieces have no height when the card is shorter than twice the corner
                // radius.
                if (piece.isEmpty())
                    continue;
                // The shadow pixmap carries a device ratio, so the source rectangle is scaled into
                // its device pixels.
                const QRectF source(piece.x() * ratio, piece.y() * ratio, piece.width() * ratio, piece.height() * ratio);
                painter.drawPixmap(QRectF(piece.translated(origin)), shadow, source);
            }
        }
    }

private:
    static constexpr int margin = 10;

    void updateShadow(const QRect &card)
    {
        // Skips a card that has no size yet.
        if (card.isValid())
            update(card.adjusted(-margin, -margin, margin, margin));
    }

    // Column widths differ by a pixel where the width does not divide evenly: a few sizes are kept.
    const QPixmap &shadowFor(QSize card)
    {
        const qreal ratio = devicePixelRatioF();
        // A small linear cache keyed by card size and device ratio. A ratio change on another
        // screen makes new shadows.
        for (const auto &[size, shadow] : m_shadows) {
            if (size == card && qFuzzyCompare(shadow.devicePixelRatio(), ratio))
                return shadow;
        }
        // Past eight sizes the oldest is dropped. The returned reference holds only until the next
        // call, and paintEvent uses it within one card's iteration.
        if (m_shadows.size() >= 8)
            m_shadows.erase(m_shadows.begin());
        const QSize logical = card + QSize(2 * margin, 2 * margin);
        QPixmap shadow(QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
        shadow.setDevicePixelRatio(ratio);
        shadow.fill(Qt::transparent);
        QPainter painter(&shadow);
        paintSoftShadow(painter, QRectF(margin, margin, card.width(), card.height()), cardRadius, 4, 6, 0.05);
        painter.end();
        m_shadows.emplace_back(card, shadow);
        return m_shadows.back().second;
    }

    std::vector<std::pair<QSize, QPixmap>> m_shadows;
};

} // namespace Internal

MoodBoardView::MoodBoardView(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(store, "moodboard")
{
    setObjectName(QStringLiteral("MoodBoardView"));
    m_pictures = new MoodPictures(this);
    m_pictures->setObjectName(QStringLiteral("moodPictures"));
    m_page = new ProductionPage(QStringLiteral("Mood Board"), QStringLiteral("Gather visual inspiration for your film."),
                                QStringLiteral(" Add Images"), 1200, this);
    m_page->actionButton()->setObjectName(QStringLiteral("addMoodImages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // paintOpaqueBackground(m_page->widget());
    paintOpaqueBackground(m_page->widget());
    QWidget *column = m_page->column();
    m_empty = new EmptyStateBox(
        QStringLiteral("image"), QStringLiteral("Your mood board is empty"),
        QStringLiteral("Upload concept art, color palettes, or reference photos to build your vision."), 400, column);
    m_page->body()->addWidget(m_empty);
    CardsInSight::Cards cards;
    // The grid calls make for each card it needs and show to fill a card with a record, so every
    // card it holds is a MoodCard.
    cards.make = [this](QWidget *grid) { return makeCard(grid); };
    cards.show = [](QWidget *card, const core::Value &picture, std::size_t) {
        static_cast<Internal::MoodCard *>(card)->display(picture);
    };
    cards.height = [](QWidget *card, int width) { return card->heightForWidth(width); };
    m_grid = new Internal::MoodGrid(280, 24, std::move(cards), column);
    m_page->body()->addWidget(m_grid);

    // Shadows and card fills read theme colours at paint time, so a theme change only needs a
    // repaint.
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { m_page->widget()->update(); });
    connect(m_page->actionButton(), &QPushButton::clicked, this, [this] { addMoodImages(); });
    // Only cards whose picture box shows that data URL's identity repaint. Cards sharing the
    // identity all do.
    connect(m_pictures, &MoodPictures::pictureReady, this, [this](const void *identity) {
        for (QWidget *made : m_grid->madeCards()) {
            auto *card = static_cast<Internal::MoodCard *>(made);
            if (card->image->identity() == identity)
                card->image->update();
        }
    });
    // Scrolling asks ahead for the pictures that have come near the screen.
    connect(m_page->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { requestNearbyPictures(); });
    // Only a change to the "moodboard" value triggers refresh.
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["moodboard"]; },
        [this](const core::Value &) { refresh(); });
    refresh();
}

MoodBoardView::~MoodBoardView() = default;

QCoro::Task<> MoodBoardView::addMoodImages()
{
    // The store outlives this view; the pictures reach the board even when the user has moved on.
    QPointer<store::AppStore> store(&m_store);
    // Here the coroutine waits for the file choice, and the view may be destroyed meanwhile, so
    // the code after this uses only the guarded store.
    const std::optional<QStringList> urls = co_await importImageAsDataUrl(true);
    // Cancelling, picking nothing, or a store already gone leaves the board unchanged.
    if (!urls || urls->isEmpty() || !store)
        co_return;
    appendMoodImages(*store, *urls);
}

void MoodBoardView::updateMoodCaption(const QString &id, const QString &caption)
{
    m_list.change(id, fieldChange("caption", caption));
}

QCoro::Task<> MoodBoardView::deleteMoodImage(QString id)
{
    // The confirmation is awaited, so the view may be gone when it returns. self guards the focus
    // move.
    QPointer<MoodBoardView> self(this);
    const std::optional<long> place = co_await removeOnYesAt(m_list, this, QStringLiteral("Delete this image?"), std::move(id));
    // On removal, the grid gets the removed position to move focus from, with the add button as
    // the other target it is given.
    if (self && place)
        self->m_grid->focusAfterRemoval(std::size_t(*place), QStringLiteral("moodDelete"), self->m_page->actionButton());
}

Internal::MoodCard *MoodBoardView::makeCard(QWidget *grid)
{
    auto *card = new Internal::MoodCard(*m_pictures, grid);
    // A card shows different pictures as the board scrolls: it acts on the one it shows now.
    auto shownId = [this, card]() -> std::optional<QString> {
        const std::optional<std::size_t> index = m_grid->indexOf(card);
        // A card that shows no record at the moment does nothing.
        if (!index)
            return std::nullopt;
        return m_grid->records().at(*index)["id"].toQString();
    };
    card->onCaption = [this, shownId](const QString &text) {
        if (const auto id = shownId())
            updateMoodCaption(*id, text);
    };
    card->onDelete = [this, shownId] {
        if (const auto id = shownId())
            deleteMoodImage(*id);
    };
    return card;
}

void MoodBoardView::refresh()
{
    // m_list.records() is read once, so the grid and the cache prune below see the same list.
    const core::Value list = m_list.records();
    // Pictures added after the board came up are brought into sight.
    m_grid->showRecords(list, m_empty, m_shown);
    // After the first call, showRecords gets true.
    m_shown = true;
    // The URL values of the remaining records, handed to keepOnly, so pictures of removed records
    // leave the cache.
    std::vector<core::Value> live;
    live.reserve(list.items().size());
    for (const core::Value &image : list.items())
        live.push_back(image["url"]);
    m_pictures->keepOnly(live);
    // Once the grid has its new geometry, fetch what is on screen and near it.
    QTimer::singleShot(0, this, [this] { requestNearbyPictures(); });
}

void MoodBoardView::requestNearbyPictures()
{
    // Hidden or empty boards start no decodes.
    if (m_grid->count() == 0 || !isVisible())
        return;
    QWidget *viewport = m_page->viewport();
    // The viewport's top-left is mapped into grid coordinates, so the rectangle covers the part of
    // the grid now visible.
    const QRect onScreen(m_grid->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    // One screen height above and below: a viewport 800 high at grid y 1000 gives a band from 200
    // to 2600.
    const QRect near = onScreen.adjusted(0, -onScreen.height(), 0, onScreen.height());
    const std::vector<QWidget *> cards = m_grid->madeCards();
    // What is on screen first, then what a scroll of one screen would bring.
    for (QWidget *card : cards) {
        if (card->isVisible() && card->geometry().intersects(onScreen))
            static_cast<Internal::MoodCard *>(card)->image->requestPicture();
    }
    for (QWidget *card : cards) {
        if (card->isVisible() && card->geometry().intersects(near))
            static_cast<Internal::MoodCard *>(card)->image->requestPicture();
    }
}

} // namespace rq::views

/*
 * Keeps the project's attached documents in the store's "documents" list and shows them as cards
 * in a CardsInSight grid. An upload picks a file, reads its bytes, encodes them on a worker into a
 * base64 data URL and appends a new record. A download decodes and writes that URL on a worker.
 * The store subscription calls refresh, which hands the records to the grid. Cards are reused for
 * different records, so every card action looks up the record the card shows at the moment it
 * fires.
 */
#include "ui/views/DocumentsView.h"

#include "ui/platform/Download.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/platform/ShownText.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/Icons.h"
#include "ui/theme/PlainText.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/ImageImport.h"
#include "ui/views/ListEdits.h"
#include "ui/views/OneLineField.h"
#include "ui/views/CardsInSight.h"
#include "ui/views/ProductionPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>
#include <functional>

namespace rq::views {

namespace {

// Shared by the error log and the alert, so both start with the same words.
const QString failedToLoadDocument = QStringLiteral("Failed to load document");

// The open dialog offers only the project's document filters.
platform::OpenDialogOptions documentDialogOptions()
{
    platform::OpenDialogOptions options;
    options.filters = {project::Filters::documents()};
    return options;
}

// The reason goes only to the log; the user sees the fixed message with the note about large
// files.
void reportUploadFailure(const QString &reason)
{
    platform::logError(failedToLoadDocument + QStringLiteral(": ") + reason);
    platform::showAlert(failedToLoadDocument + QStringLiteral(". Note: Very large files may crash the editor."));
}

// Appends the new document to the documents as the store holds them now.
void appendDocument(store::AppStore &store, const QString &name, const QString &type, double size,
                    const core::Value &url)
{
    // A fresh ListSlice over the given store, not the view's own m_list, so this still works when
    // the view is gone and only the store is left. appendNew supplies the id; notes start as an
    // empty string and the data URL is added as "url".
    ListSlice(store, "documents").appendNew([&](const QString &id) {
        return project::newProjectDocument(id, name, type, size, QString()).with("url", url);
    });
}

// A one-line label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel
{
public:
    // Ignored width lets the layout give the label less than its text needs, which is what makes
    // eliding happen; the height stays fixed.
    explicit ElidedLabel(QWidget *parent) : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setTextFormat(Qt::PlainText);
    }

    // Returns early on unchanged text, except while m_full is still null, so the first call always
    // sets the tooltip and elides, even for an empty name.
    void setFullText(const QString &text)
    {
        if (text == m_full && !m_full.isNull())
            return;
        m_full = text;
        setToolTip(theme::plainToolTip(text));
        elide();
    }
    const QString &fullText() const { return m_full; }

    // One line high, with or without a name, so every card has the same height.
    QSize sizeHint() const override { return QSize(QLabel::sizeHint().width(), fontMetrics().height()); }
    // A zero minimum width lets the card shrink the name to nothing, with the ellipsis taking what
    // room is left.
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    // The elided text depends on the width, so it is rebuilt after every resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Elides the platform's shown form of the full text, not the raw text. A negative width is
    // clamped to 0.
    void elide() { QLabel::setText(fontMetrics().elidedText(platform::textToShow(m_full), Qt::ElideRight, std::max(0, width()))); }

    QString m_full;
};

// On success error is empty; on failure path is empty and error holds the message.
struct DownloadResult
{
    QString path;
    QString error;
};

// Decoding and writing a large file would hold up the window: both run on a worker.
QFuture<DownloadResult> downloadInBackground(const core::Value &url, const QString &name)
{
    // The worker gets its own copies of url and name. Host errors and standard exceptions become
    // an error message in the result instead of escaping the future.
    return QtConcurrent::run([url, name] {
        try {
            return DownloadResult{platform::downloadDataUrl(url.toStdString(), name), QString()};
        } catch (const platform::HostError &error) {
            return DownloadResult{QString(), error.message()};
        } catch (const std::exception &error) {
            return DownloadResult{QString(), QString::fromUtf8(error.what())};
        }
    });
}

} // namespace

namespace Internal {

// One attached document: icon tile, name and size, notes, and the download and delete buttons at
// the card's two bottom ends.
class DocumentCard : public QFrame
{
public:
    // Set by DocumentsView::makeCard. Each is checked before the call, so a card without them just
    // ignores clicks and edits.
    std::function<void(const QString &)> onNotes;
    std::function<void()> onDownload;
    std::function<void()> onDelete;

    explicit DocumentCard(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("docCard"));
        setProperty("class", QStringLiteral("doc-card"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(21, 21, 21, 21);
        layout->setSpacing(16);

        auto *top = new QHBoxLayout;
        top->setSpacing(16);
        icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("docIcon"));
        icon->setFixedSize(48, 48);
        icon->setAlignment(Qt::AlignCenter);
        top->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        name = new ElidedLabel(this);
        name->setObjectName(QStringLiteral("docName"));
        size = new QLabel(this);
        size->setTextFormat(Qt::PlainText);
        size->setObjectName(QStringLiteral("docSize"));
        texts->addWidget(name);
        texts->addWidget(size);
        texts->addStretch(1);
        top->addLayout(texts, 1);
        layout->addLayout(top);

        notes = new QLineEdit(this);

        showStartWhenIdle(notes);
        notes->setObjectName(QStringLiteral("docNotes"));
        notes->setPlaceholderText(QStringLiteral("Add a note..."));
        layout->addWidget(notes);

        layout->addStretch(1);
        auto *bottom = new QHBoxLayout;
        bottom->setContentsMargins(0, 8, 0, 0);
        download = new theme::IconButton(QStringLiteral("download"), 14,
                theme::IconButtonOptions::painted(QStringLiteral("--text-primary"), QSize(0, 20)), this);
        download->setObjectName(QStringLiteral("docDownload"));
        download->setLabel(QStringLiteral(" Download"), 13, 6, 500);
        remove = new theme::IconButton(QStringLiteral("trash-2"), 14,
                theme::IconButtonOptions::painted(theme::dangerColor().name(), QSize(0, 20)), this);
        remove->setObjectName(QStringLiteral("docDelete"));
        remove->setLabel(QStringLiteral(" Delete"), 13, 6);
        remove->setOpacity(0.7);
        bottom->addWidget(download);
        bottom->addStretch(1);
        bottom->addWidget(remove);
        layout->addLayout(bottom);
        // Paints the icon once here; the view calls applyTheme again on every theme change.
        applyTheme();

        // textEdited fires only for user edits, not for the text set by display, so showing a
        // record does not write back to the store.
        connect(notes, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onNotes)
                onNotes(text);
        });
        connect(download, &QAbstractButton::clicked, this, [this] {
            if (onDownload)
                onDownload();
        });
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (onDelete)
                onDelete();
        });
    }

    // Skips the work when the value isSameAs the one already shown, but only for an object; any
    // other value is always shown again.
    void display(const core::Value &document)
    {
        if (document.isSameAs(m_shown) && m_shown.isObject())
            return;
        m_shown = document;
        name->setFullText(document["name"].toQString());
        const QString sizeText = documentSizeText(document["size"]);
        // The size label is set only when its text differs.
        if (size->text() != sizeText)
            size->setText(sizeText);
        showFieldText(notes, document["notes"].toQString());
    }

    void applyTheme()
    {
        const theme::ThemeColors &theme = theme::themeColors();
        // A 24 px accent-coloured icon drawn at the widget's device pixel ratio, centred in the 48
        // px tile.
        icon->setPixmap(theme::iconPixmap(QStringLiteral("file-text"), 24, theme.accent, devicePixelRatioF()));
    }

    QLabel *icon;
    ElidedLabel *name;
    QLabel *size;
    QLineEdit *notes;
    theme::IconButton *download;
    theme::IconButton *remove;

private:
    core::Value m_shown;
};

} // namespace Internal

// Takes what follows the last backslash, then what follows the last slash in that. For example,
// "C:\docs/a.pdf" gives "docs/a.pdf", then "a.pdf". With no separator, lastIndexOf gives -1, so
// mid(0) keeps the whole string.
QString fileBaseName(const QString &path)
{
    const QString afterBackslash = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    return afterBackslash.mid(afterBackslash.lastIndexOf(QLatin1Char('/')) + 1);
}

// The extension is what follows the last dot, in lower case. For example, "Notes.TXT" gives "txt",
// so text/plain. A name with no dot is taken whole, so a file named "pdf" maps to application/pdf.
// Every other extension gets application/octet-stream.
QString DocumentMimeType(const QString &name)
{
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (extension == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    if (extension == QLatin1String("md"))
        return QStringLiteral("text/markdown");
    if (extension == QLatin1String("docx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    return QStringLiteral("application/octet-stream");
}

// A non-number, unparseable text or a non-finite value counts as 0, so it shows "0.0 KB". For
// example, 1536 gives 1536 / 1024 = 1.5, so "1.5 KB".
QString documentSizeText(const core::Value &size)
{
    double bytes = 0;
    if (size.isNumber()) {
        bytes = size.toNumber();
    } else if (size.isString()) {
        // A size written as text by another program still reads as its number.
        bool ok = false;
        const double read = size.toQString().trimmed().toDouble(&ok);
        bytes = ok ? read : 0;
    }
    if (!std::isfinite(bytes))
        bytes = 0;
    return QString::number(bytes / 1024, 'f', 1) + QStringLiteral(" KB");
}

std::string documentDataUrl(const QString &mimeType, QByteArrayView bytes)
{
    const std::string type = mimeType.toStdString();
    std::string url;
    // Reserves 5 bytes for "data:", the type, 8 bytes for ";base64," and the base64 length ceil(n
    // / 3) * 4. For example, 10 bytes give (10 + 2) / 3 * 4 = 16 characters.
    url.reserve(5 + type.size() + 8 + (std::size_t(bytes.size()) + 2) / 3 * 4);
    url += "data:";
    url += type;
    url += ";base64,";
    // Pieces of a multiple of three bytes encode to exactly the text of the whole.
    constexpr qsizetype piece = 3 * 1024 * 1024;
    // Only the last piece can be shorter than 3 MiB, so padding can only appear at the very end.
    // With no bytes the loop never runs and the URL ends at the comma.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        url += bytesToBase64(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    return url;
}

QFuture<core::Value> encodeDocumentInBackground(QString mimeType, QByteArray bytes)
{
    // The lambda is mutable so the bytes can be moved out of the capture. Clearing held frees the
    // raw bytes before the string is wrapped in a Value, so the raw bytes and the Value are not
    // held at the same time.
    return QtConcurrent::run([mimeType = std::move(mimeType), bytes = std::move(bytes)]() mutable {
        QByteArray held = std::move(bytes);
        std::string url = documentDataUrl(mimeType, held);
        held = QByteArray();
        return core::Value(std::move(url));
    });
}

DocumentsView::DocumentsView(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(store, "documents")
{
    setObjectName(QStringLiteral("DocumentsView"));
    m_page = new ProductionPage(QStringLiteral("Project Documents"),
                                QStringLiteral("Store important research, contracts, or reference text securely."),
                                QStringLiteral(" Upload Document"), 1000, this);
    m_page->actionButton()->setObjectName(QStringLiteral("uploadDocument"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    paintOpaqueBackground(m_page->widget());
    QWidget *column = m_page->column();
    m_empty = new EmptyStateBox(QStringLiteral("file-text"), QStringLiteral("No documents uploaded"),
                                QStringLiteral("Upload PDFs or Text files to keep them with your project."), 300,
                                column);
    m_page->body()->addWidget(m_empty);
    CardsInSight::Cards cards;
    cards.make = [this](QWidget *grid) { return makeCard(grid); };
    // Each card is cast back to DocumentCard, the type makeCard builds.
    cards.show = [](QWidget *card, const core::Value &document, std::size_t) {
        static_cast<Internal::DocumentCard *>(card)->display(document);
    };
    // The cards of a row share its height, and every card is as high as one with a one-line name.
    cards.height = [](QWidget *card, int) { return card->sizeHint().height(); };
    m_grid = new CardsInSight(300, 24, std::move(cards), column);
    m_page->body()->addWidget(m_grid);

    // Recolours the icons of the grid's direct QFrame children. A second connection repaints the
    // page widget on the same signal.
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] {
        for (QWidget *card : m_grid->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
            static_cast<Internal::DocumentCard *>(card)->applyTheme();
    });
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { m_page->widget()->update(); });
    connect(m_page->actionButton(), &QPushButton::clicked, this, [this] { uploadDocument(); });
    // The selector picks only the documents list out of the project data.
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["documents"]; },
        [this](const core::Value &) { refresh(); });
    // Fills the grid once before any store change arrives.
    refresh();
}

DocumentsView::~DocumentsView() = default;

void DocumentsView::refresh()
{
    const core::Value list = m_list.records();
    // A document added after the view came up is brought into sight.
    m_grid->showRecords(list, m_empty, m_shown);
    // The first refresh passes false and every later one passes true.
    m_shown = true;
}

QCoro::Task<> DocumentsView::uploadDocument()
{
    // The store outlives this view; the upload ends there even when the user has moved on.
    QPointer<store::AppStore> store(&m_store);
    try {
        // A cancelled dialog gives no paths, and nothing happens.
        const QStringList paths = co_await platform::showOpenDialog(documentDialogOptions());
        if (paths.isEmpty())
            co_return;
        const QString path = paths.first();
        QByteArray bytes = co_await platform::readFileBytes(path);
        const QString name = fileBaseName(path);
        const QString type = DocumentMimeType(name);
        // The size is read before the bytes are moved into the encoder; after the move the local
        // array is empty.
        const double size = double(bytes.size());
        QFuture<core::Value> encoding = encodeDocumentInBackground(type, std::move(bytes));
        const core::Value url = co_await encoding;
        // The view may have been destroyed during the awaits, so the record is added through the
        // guarded store pointer, not through m_list.
        if (store)
            appendDocument(*store, name, type, size, url);
    } catch (const platform::HostError &error) {
        reportUploadFailure(error.message());
    } catch (const std::exception &error) {
        reportUploadFailure(QString::fromUtf8(error.what()));
    }
}

void DocumentsView::updateDocumentNotes(const QString &id, const QString &notes)
{
    m_list.change(id, fieldChange("notes", notes));
}

QCoro::Task<> DocumentsView::deleteDocument(QString id)
{
    // After the await the view may be gone, so self is checked before the grid is touched. Focus
    // moves only when a place comes back, using the "docDelete" name and the upload button.
    QPointer<DocumentsView> self(this);
    const std::optional<long> place =
        co_await removeOnYesAt(m_list, this, QStringLiteral("Delete this document from the project?"), std::move(id));
    if (self && place)
        self->m_grid->focusAfterRemoval(std::size_t(*place), QStringLiteral("docDelete"), self->m_page->actionButton());
}

QCoro::Task<> DocumentsView::downloadDocument(QString id)
{
    const core::Value document = m_list.record(id);
    // An id with no object record, for example one already removed, does nothing.
    if (!document.isObject())
        co_return;
    QPointer<DocumentsView> self(this);
    QFuture<DownloadResult> saving = downloadInBackground(document["url"], document["name"].toQString());
    const DownloadResult result = co_await saving;
    // A failure is logged and shown, yet downloadFinished is still emitted, with an empty path.
    if (!result.error.isEmpty()) {
        platform::logError(QStringLiteral("Failed to download document: ") + result.error);
        platform::showAlert(QStringLiteral("Failed to download document"));
    }
    if (self)
        Q_EMIT self->downloadFinished(result.path);
}

Internal::DocumentCard *DocumentsView::makeCard(QWidget *grid)
{
    auto *card = new Internal::DocumentCard(grid);
    // A card shows different documents as the page scrolls: it acts on the one it shows now.
    auto shownId = [this, card]() -> std::optional<QString> {
        const std::optional<std::size_t> index = m_grid->indexOf(card);
        // A card the grid does not map to a record right now yields no id, so its actions do
        // nothing.
        if (!index)
            return std::nullopt;
        return m_grid->records().at(*index)["id"].toQString();
    };
    card->onNotes = [this, shownId](const QString &text) {
        if (const auto id = shownId())
            updateDocumentNotes(*id, text);
    };
    card->onDownload = [this, shownId] {
        // The returned task is not awaited here; the download goes on by itself.
        if (const auto id = shownId())
            downloadDocument(*id);
    };
    card->onDelete = [this, shownId] {
        if (const auto id = shownId())
            deleteDocument(*id);
    };
    return card;
}

} // namespace rq::views

#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QByteArrayView>
#include <QFuture>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <string>


namespace rq::store {
class AppStore;
}

namespace rq::views {

class CardsInSight;
class EmptyStateBox;
class ProductionPage;

namespace Internal {
class DocumentCard;
}

// The file name of a path: the text after the last backslash, then after the last slash, so both
// separators count on every system.
QString fileBaseName(const QString &path);
// The MIME type stored with a document, chosen by the extension of its name (the whole name when it
// has no dot), in any case: pdf, txt, md, docx, or "application/octet-stream".
QString DocumentMimeType(const QString &name);
// The size line of a document card: the size in KB with one decimal, "1.5 KB".
QString documentSizeText(const core::Value &size);
// "data:" + type + ";base64," + the Base64 of the bytes, built in one buffer a piece at a time so
// that a large file needs no second copy of its text.
std::string documentDataUrl(const QString &mimeType, QByteArrayView bytes);
// The same on a worker thread; the bytes are released there as soon as they are encoded.
QFuture<core::Value> encodeDocumentInBackground(QString mimeType, QByteArray bytes);

// The documents attached to the project, as cards with their notes, a download and a delete.
class DocumentsView : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentsView(store::AppStore &store, QWidget *parent = nullptr);
    ~DocumentsView() override;

    // Picks one file, reads and encodes it without holding up the window, and appends it to the
    // documents the store holds once it is ready (also when this view has gone meanwhile).
    QCoro::Task<> uploadDocument();
    void updateDocumentNotes(const QString &id, const QString &notes);
    // Asks first; removes the document only on yes.
    QCoro::Task<> deleteDocument(QString id);
    // Saves the document's bytes under its name in the download folder.
    QCoro::Task<> downloadDocument(QString id);

Q_SIGNALS:
    // A download has ended: the path written, or empty when it failed.
    void downloadFinished(const QString &path);

private:
    Internal::DocumentCard *makeCard(QWidget *grid);
    void refresh();

    store::AppStore &m_store;
    ListSlice m_list;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    CardsInSight *m_grid = nullptr;
    bool m_shown = false;
};

} // namespace rq::views

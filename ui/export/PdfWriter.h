#pragma once

#include "ui/export/PdfLayout.h"

#include <QByteArray>
#include <QDateTime>

namespace rq::exporting {

// What the written file records about itself besides the pages.
struct PdfFileInfo
{
    QDateTime creationDate = QDateTime::currentDateTime(); // local time, with its offset from UTC
    QByteArray fileId;                                       // 16 bytes; random when empty
};

// "D:YYYYMMDDHHmmSS" followed by the offset from UTC as "+HH'mm'" east of UTC and "-HH'mm'"
// otherwise (UTC itself included).
QByteArray pdfDateText(const QDateTime &local);

// Writes a laid-out document as a PDF 1.3 file: the standard fonts unembedded in WinAnsi, no
// compressed streams, the producer and creation date as its only information, a file identifier,
// and the first page opened fitted to the window's width in one column. Each picture and page of the
// layout is let go once the writer holds its own copy. Throws std::runtime_error when the writer fails.
QByteArray writePdf(PdfDocumentLayout layout, const PdfFileInfo &info = {});

} // namespace rq::exporting

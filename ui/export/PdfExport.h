#pragma once

#include "ui/core/Value.h"
#include "ui/export/PdfExportOptions.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace rq::exporting {

// The file name the save dialog proposes: the title (or "Untitled") with ".pdf".
QString pdfFileName(const core::Value &metadata);

// Lays out and writes the whole PDF; each photo that cannot be placed goes to the developer log as
// "Failed to add image". Throws std::runtime_error when the writer fails.
QByteArray buildPdf(const core::Value &projectData, const core::Value &script, const PdfExportOptions &options);

// Gets memory ready for the export of this project on a worker thread, while the user is still in
// the export dialog: the room for its decoded photos and for the file. Memory fresh from the system
// is slow to touch the first time, and would otherwise be met by the first export in a process.
void prepareForPdfExport(const core::Value &projectData);

// Asks where to save, builds the PDF and writes it in one go. Never throws: a failure goes to the
// developer log as "Failed to export PDF"; a cancelled dialog ends it silently.
QCoro::Task<> exportPdf(core::Value projectData, core::Value script, PdfExportOptions options);

} // namespace rq::exporting

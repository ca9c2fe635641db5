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

// Asks where to save, builds the PDF and writes it in one go. Never throws: a failure goes to the
// developer log as "Failed to export PDF"; a cancelled dialog ends it silently.
QCoro::Task<> exportPdf(core::Value projectData, core::Value script, PdfExportOptions options);

} // namespace rq::exporting

/*
 * Drives the PDF export from the save dialog to the written file. exportPdf asks for a path,
 * proposing the name pdfFileName derives from the project's metadata. buildPdf then lays out the
 * project and script and hands the layout to the writer, and the bytes go to the chosen path in
 * one write.
 */
#include "ui/export/PdfExport.h"

#include "ui/export/PdfLayout.h"
#include "ui/export/PdfWriter.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"

#include <exception>
#include <optional>
#include <utility>

namespace rq::exporting {

namespace {

platform::SaveDialogOptions pdfSaveOptions(const QString &fileName)
{
    platform::SaveDialogOptions options;
    options.defaultPath = fileName;
    options.filters = {platform::FileFilter{QStringLiteral("PDF Document"), {QStringLiteral("pdf")}}};
    return options;
}

} // namespace

QString pdfFileName(const core::Value &metadata)
{
    const QString title = metadata["title"].toQString();
    return (title.isEmpty() ? QStringLiteral("Untitled") : title) + QStringLiteral(".pdf");
}

QByteArray buildPdf(const core::Value &projectData, const core::Value &script, const PdfExportOptions &options)
{
    PdfDocumentLayout layout = layoutPdf(projectData, script, options);
    // Failures are logged before the layout is moved into the writer, which consumes it.
    for (const QString &failure : layout.imageFailures)
        platform::logError(QStringLiteral("Failed to add image ") + failure);
    return writePdf(std::move(layout));
}

// The arguments are taken by value, so the coroutine frame keeps its own copies across each
// co_await, whatever becomes of the caller's values.
QCoro::Task<> exportPdf(core::Value projectData, core::Value script, PdfExportOptions options)
{
    // Both catch clauses end the task normally, so a failure in the dialog, the build or the write
    // is logged and does not reach the caller.
    try {
        const std::optional<QString> path = co_await platform::showSaveDialog(pdfSaveOptions(pdfFileName(projectData["metadata"])));
        if (!path)
            co_return;
        QByteArray bytes = buildPdf(projectData, script, options);
        co_await platform::writeFileBytes(*path, std::move(bytes));
    } catch (const std::exception &error) {
        platform::logError(QStringLiteral("Failed to export PDF ") + QString::fromUtf8(error.what()));
    } catch (...) {
        platform::logError(QStringLiteral("Failed to export PDF"));
    }
}

} // namespace rq::exporting

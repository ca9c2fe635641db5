#include "ui/export/PdfExport.h"

#include "ui/core/Base64.h"
#include "ui/core/LargePageBuffers.h"
#include "ui/export/PdfImage.h"
#include "ui/export/PdfLayout.h"
#include "ui/export/PdfWriter.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/script/ScriptBlocks.h"

#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

namespace rq::exporting {

namespace {

platform::SaveDialogOptions pdfSaveOptions(const QString &fileName)
{
    platform::SaveDialogOptions options;
    options.defaultPath = fileName;
    options.filters = {platform::FileFilter{QStringLiteral("PDF Document"), {QStringLiteral("pdf")}}};
    return options;
}

// A larger file is left to be written in memory fresh from the system: a buffer made ready is kept
// until an export takes it, also when the user cancels.
constexpr qsizetype largestPreparedFile = 64 * 1024 * 1024;

// The photos of the portfolio lists, in the order the document places them: their decoded sizes,
// and the kinds told by their first bytes.
struct PhotoSummary
{
    std::vector<std::size_t> sizes;
    std::vector<ImageKind> kinds; // each kind once
};

PhotoSummary summarizePhotos(const core::Value &projectData)
{
    PhotoSummary photos;
    for (const char *list : {"characters", "locations", "props"}) {
        for (const core::Value &record : projectData[list].items()) {
            const std::string &url = record["photoDataUrl"].toStdString();
            const std::size_t comma = url.find(',');
            if (!url.starts_with("data:") || comma == std::string::npos)
                continue;
            const std::string_view text = std::string_view(url).substr(comma + 1);
            const auto size = core::decodedBase64Size(text);
            if (!size)
                continue;
            photos.sizes.push_back(std::size_t(*size));
            const std::optional<QByteArray> head = core::decodeBase64(text.substr(0, std::min<std::size_t>(16, text.size())));
            const ImageKind kind = head ? detectImageKind(*head) : ImageKind::Unknown;
            if (std::find(photos.kinds.begin(), photos.kinds.end(), kind) == photos.kinds.end())
                photos.kinds.push_back(kind);
        }
    }
    return photos;
}

// A generous count of the pages: the script at about four lines per block plus one for every 25
// characters of its text, 55 lines to a page; three records to a portfolio page.
qsizetype pagesAtMost(const core::Value &projectData)
{
    qsizetype lines = 0;
    script::forEachBlock(projectData["scriptContent"], [&](const script::ScriptBlock &block) {
        qsizetype characters = 0;
        for (const core::Value &node : block.node["content"].items())
            characters += qsizetype(node["text"].toStdString().size());
        lines += 4 + characters / 25;
    });
    qsizetype records = 0;
    for (const char *list : {"characters", "locations", "props"})
        records += qsizetype(projectData[list].size());
    return 2 + lines / 55 + 3 + records / 3;
}

} // namespace

void prepareForPdfExport(const core::Value &projectData)
{
    PhotoSummary photos = summarizePhotos(projectData);
    const qsizetype pages = pagesAtMost(projectData);
    // As the writer reckons the file: the pictures, a kilobyte of dictionary each, and a few
    // kilobytes of text per page.
    qsizetype expected = 64 * 1024 + pages * 4096;
    for (std::size_t size : photos.sizes)
        expected += qsizetype(size) + 1024;
    // The writer's own pieces take about 10 KiB a page.
    std::vector<std::size_t> writerPieces(std::size_t(pages), 10 * 1024);
    QThreadPool::globalInstance()->start(
        [arenas = std::vector{std::move(photos.sizes), std::move(writerPieces)}, kinds = std::move(photos.kinds), expected] {
            core::PhotoArena::prepare(arenas);
            if (expected <= largestPreparedFile)
                core::LargePageFileBuffer::prepare(expected);
            for (ImageKind kind : kinds)
                loadCodecsFor(kind);
        });
}

QString pdfFileName(const core::Value &metadata)
{
    const QString title = metadata["title"].toQString();
    return (title.isEmpty() ? QStringLiteral("Untitled") : title) + QStringLiteral(".pdf");
}

QByteArray buildPdf(const core::Value &projectData, const core::Value &script, const PdfExportOptions &options)
{
    const PdfDocumentLayout layout = layoutPdf(projectData, script, options);
    for (const QString &failure : layout.imageFailures)
        platform::logError(QStringLiteral("Failed to add image ") + failure);
    return writePdf(layout);
}

QCoro::Task<> exportPdf(core::Value projectData, core::Value script, PdfExportOptions options)
{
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

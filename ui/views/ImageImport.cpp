/*
 * Turns image files picked in the host's open dialog into data URLs, the MIME type taken from each
 * path's extension and the bytes encoded as Base64. importImageAsDataUrl awaits the dialog and
 * then each file read in turn. A host error or standard exception from any of these ends the
 * import with nullopt, after it is logged and an alert is shown.
 */
#include "ui/views/ImageImport.h"

#include "ui/core/Base64.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/project/ProjectRecord.h"

#include <exception>

namespace rq::views {

namespace {

const QString failedToLoadImage = QStringLiteral("Failed to load image");

platform::OpenDialogOptions imageDialogOptions(bool multiple)
{
    platform::OpenDialogOptions options;
    options.filters = {project::Filters::images()};
    options.multiple = multiple;
    return options;
}

QString imageDataUrl(const QString &path, const QByteArray &bytes)
{
    std::string url = "data:";
    url += ImageMimeType(path).toStdString();
    url += ";base64,";
    url += bytesToBase64(bytes);
    return QString::fromStdString(url);
}

void reportFailure(const QString &reason)
{
    platform::logError(failedToLoadImage + QStringLiteral(": ") + reason);
    platform::showAlert(failedToLoadImage);
}

} // namespace

QString ImageMimeType(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The match ignores case: "photo.PNG" gives "png". A path with no dot is compared whole.
    const QString extension = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

std::string bytesToBase64(QByteArrayView bytes)
{
    return core::encodeBase64(bytes);
}

QCoro::Task<std::optional<QStringList>> importImageAsDataUrl(bool multiple)
{
    try {
        // An empty answer is a cancel: nullopt, and no alert is shown.
        QStringList paths = co_await platform::showOpenDialog(imageDialogOptions(multiple));
        if (paths.isEmpty())
            co_return std::nullopt;
        // One file was asked for: a host that answers with more still yields one picture.
        if (!multiple)
            paths = QStringList{paths.first()};

        QStringList urls;
        for (const QString &path : paths) {
            // Reads run one after another; a failure on any file throws away the URLs already
            // made.
            const QByteArray bytes = co_await platform::readFileBytes(path);
            urls << imageDataUrl(path, bytes);
        }
        co_return urls;
    } catch (const platform::HostError &error) {
        reportFailure(error.message());
    } catch (const std::exception &error) {
        reportFailure(QString::fromUtf8(error.what()));
    }
    // Reached only after a caught failure.
    co_return std::nullopt;
}

} // namespace rq::views

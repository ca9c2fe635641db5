#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace rq::views {

// Picks image files in the open dialog and reads each one whole through the host, one after the
// other, into a data URL. Yields nullopt when the user cancels or anything fails (the failure is
// logged and shown as "Failed to load image"); otherwise the data URLs in the dialog's path order.
// Without `multiple` the list holds exactly one data URL.
QCoro::Task<std::optional<QStringList>> importImageAsDataUrl(bool multiple);

// The MIME type a picture gets from the extension of its path: "image/png", "image/webp", or
// "image/jpeg" for everything else (no extension included).
QString ImageMimeType(const QString &path);

// Standard Base64 of the bytes exactly as read.
std::string bytesToBase64(QByteArrayView bytes);

} // namespace rq::views

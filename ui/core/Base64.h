#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace rq::core {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string encodeBase64(QByteArrayView bytes);
// Strict decoding; nullopt for text that is not Base64.
std::optional<QByteArray> decodeBase64(std::string_view text);
// The number of bytes `text` decodes to, or nullopt when its length or padding cannot be Base64.
std::optional<qsizetype> decodedBase64Size(std::string_view text);
// Strict decoding into `out`, which holds decodedBase64Size(text) bytes; false for text that is not
// Base64 (`out` is then partly written).
bool decodeBase64Into(std::string_view text, char *out);

// "data:" + MIME type + ";base64," + Base64 of the bytes.
std::string makeDataUrl(std::string_view mimeType, QByteArrayView bytes);

struct DataUrlParts
{
    std::string mimeType;
    QByteArray bytes;
};
// Reads a Base64 data URL; nullopt when it is not one or its payload is broken.
std::optional<DataUrlParts> parseDataUrl(std::string_view url);

} // namespace rq::core

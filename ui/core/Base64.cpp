#include "ui/core/Base64.h"

namespace rq::core {

std::string encodeBase64(QByteArrayView bytes)
{
    const QByteArray encoded = QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64();
    return std::string(encoded.constData(), std::size_t(encoded.size()));
}

std::optional<QByteArray> decodeBase64(std::string_view text)
{
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

std::string makeDataUrl(std::string_view mimeType, QByteArrayView bytes)
{
    std::string url;
    const std::size_t encodedSize = (std::size_t(bytes.size()) + 2) / 3 * 4;
    url.reserve(5 + mimeType.size() + 8 + encodedSize);
    url += "data:";
    url += mimeType;
    url += ";base64,";
    url += encodeBase64(bytes);
    return url;
}

std::optional<DataUrlParts> parseDataUrl(std::string_view url)
{
    static constexpr std::string_view prefix = "data:";
    static constexpr std::string_view marker = ";base64,";
    if (url.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::size_t markerAt = url.find(marker);
    if (markerAt == std::string_view::npos)
        return std::nullopt;
    auto bytes = decodeBase64(url.substr(markerAt + marker.size()));
    if (!bytes)
        return std::nullopt;
    return DataUrlParts{std::string(url.substr(prefix.size(), markerAt - prefix.size())), std::move(*bytes)};
}

} // namespace rq::core

/*
 * Converts between bytes and standard padded Base64, and builds and reads
 * "data:<type>;base64,<payload>" URLs. Encoding goes through Qt's toBase64; decoding is done here
 * in two steps. decodedBase64Size checks the length and padding and gives the output size, and
 * decodeBase64Into fills a buffer of that size. decodeBase64 pairs the two into a QByteArray, and
 * parseDataUrl builds on it, so broken text yields nullopt there rather than partial bytes.
 */
#include "ui/core/Base64.h"

#include <array>

namespace rq::core {

std::string encodeBase64(QByteArrayView bytes)
{
    // fromRawData wraps the caller's bytes without copying them, only for the toBase64 call.
    const QByteArray encoded = QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64();
    return std::string(encoded.constData(), std::size_t(encoded.size()));
}

// Strict standard Base64, padded, decoded a quantum at a time: several times faster than
// QByteArray::fromBase64Encoding on the megabytes of a photo.
std::optional<qsizetype> decodedBase64Size(std::string_view text)
{
    // Each 4 characters give 3 bytes less the padding: "AAAA" gives 3, "AA==" gives 1, and ""
    // gives 0.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    return qsizetype(text.size() / 4 * 3 - padding);
}

bool decodeBase64Into(std::string_view text, char *out)
{
    // Built once on first call; every byte outside the 64-character alphabet maps to -1, including
    // '='.
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    if (text.size() % 4 != 0)
        return false;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    auto *dst = reinterpret_cast<unsigned char *>(out);
    const auto *src = reinterpret_cast<const unsigned char *>(text.data());
    // A padded text leaves its last quantum to the branch below, so '=' never reaches the
    // full-quantum loop.
    const std::size_t full = padding ? text.size() / 4 - 1 : text.size() / 4;
    for (std::size_t q = 0; q < full; ++q, src += 4, dst += 3) {
        const int a = table[src[0]], b = table[src[1]], c = table[src[2]], d = table[src[3]];
        // The OR is negative exactly when some character mapped to -1, which also rejects an '='
        // inside the text.
        if ((a | b | c | d) < 0)
            return false;
        // Four 6-bit values make 24 bits, split into three bytes: a=0, b=0, c=1, d=2 gives v=66,
        // written as bytes 0, 0, 66.
        const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
        dst[0] = static_cast<unsigned char>(v >> 16);
        dst[1] = static_cast<unsigned char>(v >> 8);
        dst[2] = static_cast<unsigned char>(v);
    }
    if (padding) {
        const int a = table[src[0]], b = table[src[1]];
        // With "==" the third character is '=' and is not looked up; with a single '=' it must be
        // a valid character.
        const int c = padding == 1 ? table[src[2]] : 0;
        if ((a | b | c) < 0)
            return false;
        const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6);
        dst[0] = static_cast<unsigned char>(v >> 16);
        // One '=' writes two bytes and "==" writes one, matching the count from decodedBase64Size.
        if (padding == 1)
            dst[1] = static_cast<unsigned char>(v >> 8);
    }
    return true;
}

std::optional<QByteArray> decodeBase64(std::string_view text)
{
    const std::optional<qsizetype> size = decodedBase64Size(text);
    if (!size)
        return std::nullopt;
    // Uninitialized skips zero-filling, since a successful decode writes every byte.
    QByteArray out(*size, Qt::Uninitialized);
    if (!decodeBase64Into(text, out.data()))
        return std::nullopt;
    return out;
}

std::string makeDataUrl(std::string_view mimeType, QByteArrayView bytes)
{
    std::string url;
    // Four characters per started group of 3 bytes, so 5 bytes give (5+2)/3*4 = 8; the reserve
    // adds 5 for "data:" and 8 for ";base64,".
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
    // The MIME type is everything between "data:" and the first ";base64,". For example,
    // "data:application/pdf;base64," gives that type with zero bytes, and
    // "data:image/png;base64,AAAA" gives three zero bytes.
    const std::size_t markerAt = url.find(marker);
    if (markerAt == std::string_view::npos)
        return std::nullopt;
    auto bytes = decodeBase64(url.substr(markerAt + marker.size()));
    if (!bytes)
        return std::nullopt;
    return DataUrlParts{std::string(url.substr(prefix.size(), markerAt - prefix.size())), std::move(*bytes)};
}

} // namespace rq::core

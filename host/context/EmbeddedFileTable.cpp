/*
 * Looks up the interface's compressed files by key and expands them on demand. `serveRequest`
 * turns a request path into a key, tries fallbacks in order and picks a content type from the
 * body's leading bytes or from the path's extension. `serveAhead` runs the same steps early for
 * chosen paths. `EmbeddedAssetSource` later hands those answers out.
 */
#include "host/context/EmbeddedFileTable.h"

#include <brotli/decode.h>

#include <cstring>

namespace rq::context {

// Maps each key to its position. The keys are views into the entries, so the entries must outlive
// the table. On a duplicate key `emplace` keeps the first entry.
EmbeddedFileTable::EmbeddedFileTable(std::span<const EmbeddedEntry> entries) : m_entries(entries)
{
    m_index.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        m_index.emplace(entries[i].key, i);
}

std::optional<QByteArray> EmbeddedFileTable::getEmbeddedFile(std::string_view key) const
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    const EmbeddedEntry &entry = m_entries[found->second];
    // The buffer is sized to the declared size, and the decoder may write at most that much. A
    // corrupt stream, or one that expands to a different size, gives nullopt, never partial bytes.
    QByteArray bytes(qsizetype(entry.fileSize), Qt::Uninitialized);
    std::size_t decodedSize = entry.fileSize;
    const BrotliDecoderResult result =
        BrotliDecoderDecompress(entry.storedSize, entry.data, &decodedSize, reinterpret_cast<uint8_t *>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry.fileSize)
        return std::nullopt;
    return bytes;
}

namespace {

bool startsWith(const QByteArray &bytes, std::string_view prefix, qsizetype at = 0)
{
    // Bounds check first, so short input simply does not match, at any offset.
    if (bytes.size() < at + qsizetype(prefix.size()))
        return false;
    return std::string_view(bytes.constData() + at, prefix.size()) == prefix;
}

// Skips leading whitespace, then compares case-insensitively with each opening followed by ">" or
// " ". Example: "  <html>" matches "<HTML" then ">". "<body>" fails "<B" (next byte "o") but
// matches "<BODY".
bool isHtml(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r' ||
                                bytes[i] == '\f'))
        ++i;
    static const char *const openings[] = {"<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",
                                           "<DIV", "<FONT", "<TABLE", "<A", "<STYLE", "<TITLE", "<B",
                                           "<BODY", "<BR", "<P", "<!--"};
    for (const char *opening : openings) {
        const qsizetype length = qsizetype(std::strlen(opening));
        // One byte must follow the opening, so a buffer ending right after "<html" is not taken as
        // HTML.
        if (bytes.size() < i + length + 1)
            continue;
        if (qstrnicmp(bytes.constData() + i, opening, length) != 0)
            continue;
        const char after = bytes[i + length];
        if (after == '>' || after == ' ')
            return true;
    }
    return false;
}

} // namespace

QString contentTypeBySignature(const QByteArray &b)
{
    struct Signature
    {
        std::string_view bytes;
        qsizetype at;
        const char *type;
    };
    using namespace std::string_view_literals;
    static const Signature signatures[] = {
        {"\x89PNG\r\n\x1a\n"sv, 0, "image/png"},
        {"\xFF\xD8\xFF"sv, 0, "image/jpeg"},
        {"GIF87a"sv, 0, "image/gif"},
        {"GIF89a"sv, 0, "image/gif"},
        {"WEBP"sv, 8, "image/webp"},
        {"II*\0"sv, 0, "image/tiff"},
        {"MM\0*"sv, 0, "image/tiff"},
        {"\0\0\1\0"sv, 0, "image/vnd.microsoft.icon"},
        {"%PDF-"sv, 0, "application/pdf"},
        {"PK\x03\x04"sv, 0, "application/zip"},
        {"\x1F\x8B"sv, 0, "application/gzip"},
        {"BZh"sv, 0, "application/x-bzip2"},
        {"7z\xBC\xAF\x27\x1C"sv, 0, "application/x-7z-compressed"},
        {"Rar!\x1A\x07"sv, 0, "application/vnd.rar"},
        {"wOFF"sv, 0, "font/woff"},
        {"wOF2"sv, 0, "font/woff2"},
        {"OTTO"sv, 0, "font/otf"},
        {"\0\1\0\0\0"sv, 0, "font/ttf"},
        {"ID3"sv, 0, "audio/mpeg"},
        {"OggS"sv, 0, "audio/ogg"},
        {"fLaC"sv, 0, "audio/x-flac"},
        {"WAVE"sv, 8, "audio/x-wav"},
        {"AVI "sv, 8, "video/x-msvideo"},
        {"ftyp"sv, 4, "video/mp4"},
        {"\x1A\x45\xDF\xA3"sv, 0, "video/webm"},
        {"\x7F" "ELF"sv, 0, "application/x-executable"},
        {"MZ"sv, 0, "application/vnd.microsoft.portable-executable"},
        {"\0asm"sv, 0, "application/wasm"},
        {"#!"sv, 0, "text/x-shellscript"},
        {"<?xml "sv, 0, "text/xml"},
    };
    // The first signature in table order wins.
    for (const Signature &signature : signatures) {
        if (startsWith(b, signature.bytes, signature.at)) {
            // Signatures at offset 8 count only when the file begins with "RIFF". The one at
            // offset 4 has no such condition.
            if (signature.at == 8 && !startsWith(b, "RIFF"))
                continue;
            return QString::fromLatin1(signature.type);
        }
    }
    if (isHtml(b))
        return QStringLiteral("text/html");
    return {};
}

QString contentTypeByExtension(const QString &path)
{
    // The extension is the text after the last dot, compared case-sensitively. With no dot the
    // whole path is compared. Anything unknown, "CSS" included, becomes text/html.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? path : path.mid(dot + 1);
    static const std::pair<const char *, const char *> types[] = {
        {"css", "text/css"},       {"less", "text/css"},
        {"sass", "text/css"},      {"styl", "text/css"},
        {"qss", "text/css"}, // the Qt style sheet plays the part of the page's CSS
        {"csv", "text/csv"},       {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"}, {"mjs", "text/javascript"},
        {"json", "application/json"}, {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},      {"bin", "application/octet-stream"},
        {"rtf", "application/rtf"}, {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    };
    for (const auto &[ending, type] : types) {
        if (extension == QLatin1String(ending))
            return QString::fromLatin1(type);
    }
    return QStringLiteral("text/html");
}

// Example: "icons//./x.svg" becomes "/icons/x.svg", and "" becomes "/". Empty and "." parts are
// dropped, while ".." parts are kept as they are.
QString keyForPath(const QString &path)
{
    QString key;
#ifdef Q_OS_WIN
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
#else
    const QStringList parts = path.split(QLatin1Char('/'));
#endif
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        key += QLatin1Char('/') + part;
    }
    return key.isEmpty() ? QStringLiteral("/") : key;
}

ServedFile serveRequest(const EmbeddedFileTable &table, const QString &requestPath)
{
    QString path = requestPath;
    // Only one trailing "/" is dropped, before percent-decoding.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    if (path.isEmpty())
        path = QStringLiteral("index.html");
    else if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);

    // Example: "about" tries "/about", "/about.html", "/about/index.html", then "/index.html".
    const QString candidates[] = {keyForPath(path), keyForPath(path + QStringLiteral(".html")),
                                  keyForPath(path + QStringLiteral("/index.html")),
                                  keyForPath(QStringLiteral("index.html"))};
    ServedFile served;
    for (int i = 0; i < 4; ++i) {
        const QByteArray key = candidates[i].toUtf8();
        std::optional<QByteArray> bytes = table.getEmbeddedFile(std::string_view(key.constData(), key.size()));
        if (!bytes)
            continue;
        served.key = candidates[i];
        served.body = std::move(*bytes);
        // Marks an answer that matched only through the start page, unless the request named the
        // start page itself, so `namesFile` rejects it.
        served.startPageFallback = i == 3 && candidates[0] != candidates[3];
        break;
    }
    // Not even the start page could be read, so the answer is a 500 with a plain-text body naming
    // the decoded path.
    if (served.key.isEmpty()) {
        served.status = 500;
        served.contentType = QStringLiteral("text/plain");
        served.body = "asset not found: " + path.toUtf8();
        return served;
    }
    // HTML bodies go through a UTF-8 decode and re-encode.
    if (served.key.endsWith(QLatin1String(".html")))
        served.body = QString::fromUtf8(served.body).toUtf8(); // invalid sequences become U+FFFD

    // An SVG that opens with "<?xml " would be sniffed as text/xml. Skipping the sniff lets the
    // extension give image/svg+xml.
    if (!path.endsWith(QLatin1String(".svg"))) {
        const QString bySignature = contentTypeBySignature(served.body);
        if (!bySignature.isEmpty() && bySignature != QLatin1String("text/plain"))
            served.contentType = bySignature;
    }
    if (served.contentType.isEmpty())
        served.contentType = contentTypeByExtension(path);
    return served;
}

std::map<QString, ServedFile> serveAhead(const EmbeddedFileTable &table, const QStringList &requestPaths)
{
    std::map<QString, ServedFile> answers;
    for (const QString &path : requestPaths) {
        ServedFile served = serveRequest(table, path);
        // Only answers that name a file are kept. They are keyed by the path text as given, so a
        // later fetch must use that same text to find one.
        if (served.namesFile())
            answers.emplace(path, std::move(served));
    }
    return answers;
}

} // namespace rq::context

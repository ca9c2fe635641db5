#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace rq::context {

// One file of the table as the build stored it: a complete brotli stream and the size it expands to.
struct EmbeddedEntry
{
    std::string_view key; // "/index.html", "/icons/x.svg", ...
    const unsigned char *data;
    std::size_t storedSize;
    std::size_t fileSize;
};

// The interface's files, compressed into the executable when it is built. Immutable; entries refer to
// the executable's own data and are never copied.
class EmbeddedFileTable
{
public:
    EmbeddedFileTable() = default;
    explicit EmbeddedFileTable(std::span<const EmbeddedEntry> entries);

    // The file's uncompressed bytes, decompressed afresh on every call; nullopt for an absent key.
    std::optional<QByteArray> getEmbeddedFile(std::string_view key) const;
    bool contains(std::string_view key) const { return m_index.count(key) != 0; }
    std::span<const EmbeddedEntry> entries() const { return m_entries; }

private:
    std::span<const EmbeddedEntry> m_entries;
    std::unordered_map<std::string_view, std::size_t> m_index;
};

// An answer to a request of the interface for one of its files.
struct ServedFile
{
    int status = 200;
    QString contentType;
    QByteArray body;
    QString key;               // the key that was served; empty for an error
    bool startPageFallback = false; // the request matched nothing and got the start page

    // Whether the answer is the file the request named, not an error or the start page instead.
    bool namesFile() const { return status == 200 && !startPageFallback; }
};

// The table with what travels beside it: one content-security hash per script file, the (empty)
// hashes of inline scripts per page, and answers decompressed ahead by request path (see
// `serveAhead`).
struct EmbeddedFiles
{
    EmbeddedFileTable table;
    QStringList scriptHashes;
    std::map<QString, QStringList> pageScriptHashes;
    std::map<QString, ServedFile> servedAhead;
};

// The table compiled into this executable.
EmbeddedFiles embeddedFiles();
// The PNG of the 32 x 32 application icon, compiled into this executable.
QByteArray applicationIconPng();
// The same icon's 4,096 bytes of straight RGBA, decoded when the program was built.
QByteArray applicationIconRgba();

// Answers a request path ("", "/", "index.html", "/icons/x.svg", ...) from the table: trailing "/"
// dropped, percent-decoded, the key built from its parts, the ".html", "/index.html" and start-page
// fallbacks, and the content type by the file's leading bytes or the path's extension.
ServedFile serveRequest(const EmbeddedFileTable &table, const QString &requestPath);

// The answers to `requestPaths` that name a file, for serving later without decompressing on the
// way: a thread that would otherwise wait for them can have them made where it does not wait.
std::map<QString, ServedFile> serveAhead(const EmbeddedFileTable &table, const QStringList &requestPaths);

// The key for a request path as `serveRequest` looks it up (without fallbacks).
QString keyForPath(const QString &path);

// "image/png", "font/woff", "text/html", ... from the file's leading bytes; empty when the bytes say
// nothing more than plain text.
QString contentTypeBySignature(const QByteArray &bytes);
QString contentTypeByExtension(const QString &path);

} // namespace rq::context

/*
 * Tests how embedded files are served from a table of Brotli-compressed entries. TestTable builds
 * small tables the way the build does. serveRequest is checked against such a table for path
 * resolution, start-page fallback and content typing, and contentTypeByExtension and
 * contentTypeBySignature are checked directly. The remaining tests use the program's own table
 * from embeddedFiles(): every entry must decode, EmbeddedAssetSource must refuse paths outside the
 * table and reuse answers prepared by serveAhead, and build_context must yield the configuration
 * and the decoded window icon.
 */
#include "host/context/ApplicationContext.h"
#include "host/context/EmbeddedAssetSource.h"
#include "host/context/EmbeddedFileTable.h"

#include <QFile>
#include <QImage>

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace rq::context;

namespace {

// A small table made in the test, compressed as the build does.
class TestTable
{
public:
    // Compresses at quality 5 with a 22-bit window into a buffer sized by Brotli's worst-case
    // bound plus 16 spare bytes. BrotliEncoderCompress writes the real output length back into
    // size, which then trims the buffer.
    void add(std::string key, const QByteArray &content)
    {
        std::size_t size = BrotliEncoderMaxCompressedSize(std::size_t(content.size())) + 16;
        std::string stored(size, '\0');
        BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, std::size_t(content.size()),
                              reinterpret_cast<const uint8_t *>(content.constData()), &size,
                              reinterpret_cast<uint8_t *>(stored.data()));
        stored.resize(size);
        m_keys.push_back(std::move(key));
        m_stored.push_back(std::move(stored));
        // The entry points into the strings just pushed. std::deque keeps existing elements in
        // place on push_back, where a vector could move them, so earlier entries' pointers stay
        // valid. The last field is the uncompressed size.
        m_entries.push_back({m_keys.back(), reinterpret_cast<const unsigned char *>(m_stored.back().data()),
                             m_stored.back().size(), std::size_t(content.size())});
    }
    // The table refers to bytes owned by this object, so the TestTable must outlive any table
    // taken from it.
    EmbeddedFileTable table() const { return EmbeddedFileTable(m_entries); }

private:
    std::deque<std::string> m_keys;
    std::deque<std::string> m_stored;
    std::vector<EmbeddedEntry> m_entries;
};

const QByteArray startPage = "<!doctype html>\n<html lang=\"en\"><head><title>T</title></head><body></body></html>\n";
// Starts like a PNG file but holds no image; only its .png key decides its type.
const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, '\0');

TestTable sampleTable()
{
    TestTable t;
    t.add("/index.html", startPage);
    t.add("/assets/index-eIJR_jtm.css", "body { color: red; }");
    t.add("/assets/index-31WS6OXZ.js", "export const a = 1;");
    t.add("/assets/logo-CcvQYNzR.png", png);
    t.add("/vite.svg", "<!DOCTYPE html><svg/>"); // looks like HTML, is served as SVG
    t.add("/docs/index.html", "<p>docs</p>");
    // The two trailing bytes are not UTF-8, and each becomes its own replacement character in the
    // served body.
    t.add("/about.html", "plain words \xff\xfe");
    t.add("/data.json", "{}");
    t.add("/style.qss", "QWidget {}");
    return t;
}

} // namespace

TEST(Serving, AnswersByTheKeyAndItsFallbacks)
{
    const TestTable sample = sampleTable();
    const EmbeddedFileTable table = sample.table();
    struct Case
    {
        const char *request;
        const char *key;
        const char *type;
        bool startPageFallback;
    };
    // The first group shows the resolution rules. An empty request or "/" names the start page,
    // and a missing leading slash is added. A trailing slash, repeated slashes and "./" are
    // dropped, and percent escapes are decoded. A path without an extension can name a ".html"
    // file or a folder's "index.html". The second group shows what does not resolve: a key
    // differing only in letter case, ".." segments (also when escaped), undecodable escapes and a
    // lone "%".
    const Case cases[] = {
        {"", "/index.html", "text/html", false},
        {"/", "/index.html", "text/html", false},
        {"index.html", "/index.html", "text/html", false},
        {"/index", "/index.html", "text/html", false},
        {"/assets/index-eIJR_jtm.css/", "/assets/index-eIJR_jtm.css", "text/css", false},
        {"/assets/index-31WS6OXZ.js", "/assets/index-31WS6OXZ.js", "text/javascript", false},
        {"/assets/index-31WS6OXZ%2Ejs", "/assets/index-31WS6OXZ.js", "text/javascript", false},
        {"/%61ssets/index-31WS6OXZ.js", "/assets/index-31WS6OXZ.js", "text/javascript", false},
        {"//assets/./index-31WS6OXZ.js", "/assets/index-31WS6OXZ.js", "text/javascript", false},
        {"/assets/logo-CcvQYNzR.png", "/assets/logo-CcvQYNzR.png", "image/png", false},
        {"/vite.svg", "/vite.svg", "image/svg+xml", false},
        {"/docs", "/docs/index.html", "text/html", false},
        {"/about", "/about.html", "text/html", false},
        {"/data.json", "/data.json", "application/json", false},
        {"/style.qss", "/style.qss", "text/css", false},
        // nothing matches: the start page, typed as HTML by its content
        {"/missing.js", "/index.html", "text/html", true},
        {"/Index.html", "/index.html", "text/html", true},
        {"/assets/../index.html", "/index.html", "text/html", true},
        {"/assets/%2E%2E/assets/index-31WS6OXZ.js", "/index.html", "text/html", true},
        {"/%FF%FE.js", "/index.html", "text/html", true},
        {"/%", "/index.html", "text/html", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        // Every case answers 200; a fallback shows only in startPageFallback and in the key being
        // "/index.html".
        const ServedFile served = serveRequest(table, QString::fromLatin1(c.request));
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.key, QString::fromLatin1(c.key));
        EXPECT_EQ(served.contentType, QString::fromLatin1(c.type));
        EXPECT_EQ(served.startPageFallback, c.startPageFallback);
    }
    // The start page's bytes come back unchanged.
    EXPECT_EQ(serveRequest(table, QStringLiteral("/")).body, startPage);
    // HTML is served as UTF-8 text with invalid sequences replaced.
    EXPECT_EQ(serveRequest(table, QStringLiteral("/about")).body, QByteArray("plain words \xEF\xBF\xBD\xEF\xBF\xBD"));
}

// With no "/index.html" in the table there is nothing to fall back to, so an unmatched path gets a
// 500 with a non-empty plain-text message.
TEST(Serving, WithoutAStartPageAnUnknownPathIsAnError)
{
    TestTable t;
    t.add("/a.css", "x");
    const ServedFile served = serveRequest(t.table(), QStringLiteral("/b.css"));
    EXPECT_EQ(served.status, 500);
    EXPECT_EQ(served.contentType, QStringLiteral("text/plain"));
    EXPECT_FALSE(served.body.isEmpty());
}

TEST(Serving, ContentTypesByExtension)
{
    // Extensions match case-sensitively: "a.CSS", an unknown extension and a name without one all
    // give "text/html".
    const std::pair<const char *, const char *> cases[] = {
        {"a.css", "text/css"},  {"a.less", "text/css"},     {"a.csv", "text/csv"},
        {"a.ico", "image/vnd.microsoft.icon"},             {"a.mjs", "text/javascript"},
        {"a.jsonld", "application/ld+json"},               {"a.mp4", "video/mp4"},
        {"a.bin", "application/octet-stream"},             {"a.rtf", "application/rtf"},
        {"a.txt", "text/plain"}, {"a.CSS", "text/html"},   {"a.woff3", "text/html"},
        {"noextension", "text/html"},
    };
    for (const auto &[path, type] : cases)
        EXPECT_EQ(contentTypeByExtension(QString::fromLatin1(path)), QString::fromLatin1(type)) << path;
    // The signature check skips leading spaces and ignores letter case, but "<html" followed by a
    // letter is not a match. An unknown signature gives an empty QString.
    EXPECT_EQ(contentTypeBySignature("  <HTML>x"), QStringLiteral("text/html"));
    EXPECT_EQ(contentTypeBySignature("<htmlx"), QString());
    EXPECT_EQ(contentTypeBySignature("wOFF...."), QStringLiteral("font/woff"));
    EXPECT_EQ(contentTypeBySignature("%PDF-1.3"), QStringLiteral("application/pdf"));
    EXPECT_EQ(contentTypeBySignature("hello"), QString());
}

TEST(EmbeddedFiles, EveryEntryDecodesAndTheInterfaceFilesAreServed)
{
    // Uses the program's embedded table, where each entry must decompress to exactly its recorded
    // fileSize.
    const EmbeddedFiles files = embeddedFiles();
    for (const EmbeddedEntry &entry : files.table.entries()) {
        const auto bytes = files.table.getEmbeddedFile(entry.key);
        ASSERT_TRUE(bytes.has_value()) << entry.key;
        EXPECT_EQ(std::size_t(bytes->size()), entry.fileSize) << entry.key;
    }
    EXPECT_TRUE(files.scriptHashes.isEmpty()); // the interface carries no script files
    EXPECT_TRUE(files.pageScriptHashes.empty());

    // An empty request serves the start page, which must link the style sheet.
    const ServedFile page = serveRequest(files.table, QString());
    EXPECT_EQ(page.key, QStringLiteral("/index.html"));
    EXPECT_EQ(page.contentType, QStringLiteral("text/html"));
    EXPECT_TRUE(page.body.contains("<link rel=\"stylesheet\" href=\"style.qss\">"));

    const ServedFile logo = serveRequest(files.table, QStringLiteral("/assets/logo-CcvQYNzR.png"));
    EXPECT_EQ(logo.contentType, QStringLiteral("image/png"));
    const QImage logoImage = QImage::fromData(logo.body, "PNG");
    EXPECT_EQ(logoImage.size(), QSize(1080, 1080));
    EXPECT_EQ(logoImage.pixelColor(0, 0).alpha(), 0); // transparent corners
    EXPECT_EQ(logoImage.pixelColor(540, 60), QColor(Qt::white));

    // The fonts are stored as the TrueType files that their WOFF files wrap.
    EXPECT_EQ(serveRequest(files.table, QStringLiteral("fonts/outfit-800.ttf")).contentType, QStringLiteral("font/ttf"));
    EXPECT_EQ(serveRequest(files.table, QStringLiteral("fonts/courier-prime-700-italic.ttf")).contentType,
              QStringLiteral("font/ttf"));
    EXPECT_EQ(serveRequest(files.table, QStringLiteral("icons/x.svg")).contentType, QStringLiteral("image/svg+xml"));
    EXPECT_EQ(serveRequest(files.table, QStringLiteral("style.qss")).contentType, QStringLiteral("text/css"));
}

TEST(EmbeddedFiles, AssetSourceGivesNothingForAPathOutsideTheTable)
{
    const EmbeddedFiles files = embeddedFiles();
    const EmbeddedAssetSource source(files.table);
    // fetch gives nothing for an unknown path or one with "..", where serveRequest would fall back
    // to the start page. A key named without its leading slash still resolves.
    const auto icon = source.fetch(QStringLiteral("icons/folder-open.svg"));
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(icon->bytes.contains("<svg"));
    EXPECT_FALSE(source.fetch(QStringLiteral("icons/no-such-icon.svg")).has_value());
    EXPECT_FALSE(source.fetch(QStringLiteral("icons/../index.html")).has_value());
    EXPECT_TRUE(source.fetch(QStringLiteral("index.html")).has_value());
}

TEST(EmbeddedFiles, AnswersServedAheadAreTheSameAndHandedOutOnce)
{
    const EmbeddedFiles files = embeddedFiles();
    // serveAhead returns answers keyed by request path, and only for paths that name an entry.
    std::map<QString, ServedFile> ahead =
        serveAhead(files.table, {QStringLiteral("fonts/outfit-400.ttf"), QStringLiteral("icons/no-such-icon.svg")});
    ASSERT_EQ(ahead.size(), 1u); // a path that names no file is not served ahead
    const QByteArray bytes = ahead.begin()->second.body;
    const EmbeddedAssetSource source(files.table, std::move(ahead));
    for (int fetch = 0; fetch < 2; ++fetch) { // the first from the answers ahead, the second afresh
        const auto font = source.fetch(QStringLiteral("fonts/outfit-400.ttf"));
        ASSERT_TRUE(font.has_value());
        // Both fetches must match the answer served ahead, byte for byte and in type.
        EXPECT_EQ(font->bytes, bytes);
        EXPECT_EQ(font->contentType, QStringLiteral("font/ttf"));
    }
    EXPECT_FALSE(source.fetch(QStringLiteral("icons/no-such-icon.svg")).has_value());
}

TEST(ApplicationContext, HoldsTheConfigurationAndTheDecodedWindowIcon)
{
    // build_context builds the configuration, package data and window icon from the embedded files
    // it is given.
    const ApplicationContext context = build_context(embeddedFiles());
    EXPECT_EQ(context.configuration.productName, QStringLiteral("ReelQuill"));
    EXPECT_EQ(context.configuration.version, QStringLiteral("1.0.2"));
    EXPECT_EQ(context.configuration.identifier, QStringLiteral("com.reelquill.app"));
    EXPECT_EQ(context.configuration.mainWindow.label, QStringLiteral("main"));
    EXPECT_EQ(context.configuration.mainWindow.size, QSize(1200, 800));
    EXPECT_EQ(context.configuration.mainWindow.minimumSize, QSize(800, 600));
    EXPECT_FALSE(context.configuration.mainWindow.decorated);
    EXPECT_EQ(context.package.version.major, 1);
    EXPECT_EQ(context.package.version.patch, 2);
    EXPECT_EQ(context.package.shortName, QStringLiteral("reelquill"));
    EXPECT_TRUE(context.security.contentSecurityPolicy.isEmpty());

    // The window icon is exactly the pixels of the 32 x 32 icon image of the executable's resources.
    ASSERT_EQ(context.windowIcon.rgba.size(), 4096);
    QFile iconFile(QStringLiteral(RQ_BINARY_DIR "/host/context/generated/icon-32.png"));
    ASSERT_TRUE(iconFile.open(QIODevice::ReadOnly));
    // Converted to RGBA8888 so that its bytes line up with the raw rgba bytes compared below.
    const QImage icon = QImage::fromData(iconFile.readAll(), "PNG").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(icon.constBits()), 4096), context.windowIcon.rgba);
    // Bytes that are not a PNG make decodeWindowIcon throw std::runtime_error.
    EXPECT_THROW(decodeWindowIcon(QByteArray("not a png")), std::runtime_error);
}

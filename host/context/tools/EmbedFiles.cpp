// Build-time tool: compresses the interface's files with brotli into a C++ source file holding the
// embedded file table, the script hashes and the application icon.
//
// usage: rq_embed_files <output.cpp> <list>
// Each line of <list> is "<key>\t<file>" (a key ending in ".ttf" may name a WOFF file, which is stored
// as the font it wraps); the key "@icon" names the PNG of the 32 x 32 icon and
// "@icon-rgba" its decoded pixels.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct File
{
    QString key;
    QByteArray content;
    QByteArray stored;
};

QByteArray compress(const QByteArray &content)
{
    std::size_t size = BrotliEncoderMaxCompressedSize(std::size_t(content.size()));
    if (size == 0)
        size = std::size_t(content.size()) + 1024;
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, 22, BROTLI_MODE_GENERIC, std::size_t(content.size()),
                               reinterpret_cast<const uint8_t *>(content.constData()), &size,
                               reinterpret_cast<uint8_t *>(out.data()))) {
        std::fprintf(stderr, "rq_embed_files: brotli compression failed\n");
        std::exit(1);
    }
    out.resize(qsizetype(size));
    return out;
}

void writeBytes(QByteArray &out, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += QByteArray::number(uint(uchar(bytes[i])));
        out += (i % 24 == 23) ? ",\n" : ",";
    }
    out += '\n';
}

QByteArray cString(const QString &text)
{
    QByteArray out = "\"";
    for (char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData() + at));
}

void appendBigEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// A WOFF font as the plain TrueType or OpenType file it wraps: every table inflated and laid out
// behind a table directory again. The font then loads without inflating its tables each time the
// program opens it.
QByteArray unwrapWoff(const QByteArray &woff, const QString &path)
{
    const auto fail = [&](const char *why) {
        std::fprintf(stderr, "rq_embed_files: %s: %s\n", qPrintable(path), why);
        std::exit(1);
    };
    if (woff.size() < 44 || !woff.startsWith("wOFF"))
        fail("not a WOFF font");
    const quint32 flavor = bigEndian32(woff, 4);
    const int tableCount = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(woff.constData() + 12));
    if (woff.size() < 44 + qsizetype(tableCount) * 20)
        fail("its table directory is cut short");
    struct Table
    {
        quint32 tag, checksum;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (int i = 0; i < tableCount; ++i) {
        const qsizetype entry = 44 + qsizetype(i) * 20;
        const quint32 tag = bigEndian32(woff, entry), offset = bigEndian32(woff, entry + 4);
        const quint32 compressed = bigEndian32(woff, entry + 8), original = bigEndian32(woff, entry + 12);
        if (qsizetype(offset) + qsizetype(compressed) > woff.size())
            fail("a table lies outside the file");
        QByteArray data = woff.mid(offset, compressed);
        if (compressed < original) {
            QByteArray zlib;
            appendBigEndian(zlib, original, 4); // the length qUncompress expects in front
            data = qUncompress(zlib + data);
            if (quint32(data.size()) != original)
                fail("a table does not inflate to its size");
        }
        tables.push_back({tag, bigEndian32(woff, entry + 16), data});
    }
    int power = 1, log = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log;
    }
    QByteArray out;
    appendBigEndian(out, flavor, 4);
    appendBigEndian(out, quint32(tableCount), 2);
    appendBigEndian(out, quint32(power * 16), 2);
    appendBigEndian(out, quint32(log), 2);
    appendBigEndian(out, quint32(tableCount * 16 - power * 16), 2);
    quint32 offset = 12 + quint32(tableCount) * 16;
    for (const Table &table : tables) {
        appendBigEndian(out, table.tag, 4);
        appendBigEndian(out, table.checksum, 4);
        appendBigEndian(out, offset, 4);
        appendBigEndian(out, quint32(table.data.size()), 4);
        offset += (quint32(table.data.size()) + 3) & ~3u;
    }
    for (const Table &table : tables) {
        out += table.data;
        out.append(QByteArray((4 - table.data.size() % 4) % 4, '\0'));
    }
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rq_embed_files: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// What the list names: the files to embed, in its order, and the icon in its two forms.
struct Inputs
{
    std::vector<File> files;
    QByteArray icon;
    QByteArray iconRgba;
};

Inputs readInputs(const QString &listPath)
{
    Inputs inputs;
    const QList<QByteArray> lines = readFile(listPath).split('\n');
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0) {
            std::fprintf(stderr, "rq_embed_files: bad line %s\n", line.constData());
            std::exit(1);
        }
        const QString key = QString::fromUtf8(line.left(tab));
        const QString path = QString::fromUtf8(line.mid(tab + 1));
        if (key == QLatin1String("@icon")) {
            inputs.icon = readFile(path);
            continue;
        }
        if (key == QLatin1String("@icon-rgba")) {
            inputs.iconRgba = readFile(path);
            continue;
        }
        File file{key, readFile(path), {}};
        // A font served as ".ttf" from a WOFF file is stored unwrapped.
        if (key.endsWith(QLatin1String(".ttf")) && file.content.startsWith("wOFF"))
            file.content = unwrapWoff(file.content, path);
        file.stored = compress(file.content);
        inputs.files.push_back(std::move(file));
    }
    return inputs;
}

// The scripts' file names and contents, ordered by name: one hash each.
std::vector<std::pair<QString, QByteArray>> scriptsByName(const std::vector<File> &files)
{
    std::vector<std::pair<QString, QByteArray>> scripts;
    for (const File &file : files) {
        if (file.key.endsWith(QLatin1String(".js")))
            scripts.emplace_back(QFileInfo(file.key).fileName(), file.content);
    }
    std::sort(scripts.begin(), scripts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return scripts;
}

QByteArray generatedSource(const Inputs &inputs)
{
    const std::vector<File> &files = inputs.files;
    QByteArray out = "// Generated by rq_embed_files; do not edit.\n#include \"host/context/EmbeddedFileTable.h\"\n\n"
                     "namespace rq::context {\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "alignas(16) const unsigned char file" + QByteArray::number(qulonglong(i)) + "[] = {\n";
        writeBytes(out, files[i].stored);
        out += "};\n\n";
    }
    out += "const unsigned char iconPng[] = {\n";
    writeBytes(out, inputs.icon.isEmpty() ? QByteArray(1, '\0') : inputs.icon);
    out += "};\n\nconst unsigned char iconRgba[] = {\n";
    writeBytes(out, inputs.iconRgba.isEmpty() ? QByteArray(1, '\0') : inputs.iconRgba);
    out += "};\n\nconst EmbeddedEntry entries[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "    {" + cString(files[i].key) + ", file" + QByteArray::number(qulonglong(i)) + ", " +
               QByteArray::number(files[i].stored.size()) + ", " + QByteArray::number(files[i].content.size()) +
               "},\n";
    }
    out += "};\n\n} // namespace\n\nEmbeddedFiles embeddedFiles()\n{\n    EmbeddedFiles files;\n"
           "    files.table = EmbeddedFileTable(entries);\n";
    for (const auto &[name, content] : scriptsByName(files)) {
        const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toBase64();
        out += "    files.scriptHashes << QStringLiteral(\"'sha256-" + digest + "'\");\n";
    }
    out += "    return files;\n}\n\nQByteArray applicationIconPng()\n{\n"
           "    return QByteArray::fromRawData(reinterpret_cast<const char *>(iconPng), " +
           QByteArray::number(inputs.icon.size()) + ");\n}\n\nQByteArray applicationIconRgba()\n{\n"
           "    return QByteArray::fromRawData(reinterpret_cast<const char *>(iconRgba), " +
           QByteArray::number(inputs.iconRgba.size()) + ");\n}\n\n} // namespace rq::context\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rq_embed_files <output.cpp> <list>\n");
        return 2;
    }
    const QByteArray out = generatedSource(readInputs(QString::fromLocal8Bit(argv[2])));
    QSaveFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(out) != out.size() || !output.commit()) {
        std::fprintf(stderr, "rq_embed_files: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

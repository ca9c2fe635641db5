#include "ui/project/ProjectFile.h"

#include "ui/core/Json.h"
#include "ui/platform/HostError.h"
#include "ui/project/ZipArchive.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <chrono>

#include <exception>

namespace rq::project {

namespace {

constexpr std::string_view entryName = "project.json";
// How long an entry that is not what its CRC says is left before the file is read again. Another
// program writing the file in place may pause between its pieces; a file still the same after this
// long is not being written, and opens as it is. A writer's pauses are far shorter.
constexpr std::chrono::milliseconds settleTime{250};
constexpr std::string_view versionKey = "version";

// The file's JSON: `version` 2 first, then every other key of the record in its order.
std::string projectFileText(const core::Value &record)
{
    static constexpr std::string_view head = "{\"version\":2";
    std::size_t length = head.size() + 1;
    for (const core::Member &member : record.members()) {
        if (member.first != versionKey && !member.second.isMissing())
            length += 1 + core::jsonStringLength(member.first) + 1 + core::jsonLength(member.second);
    }
    std::string text;
    text.reserve(length);
    text.append(head);
    for (const core::Member &member : record.members()) {
        if (member.first == versionKey || member.second.isMissing())
            continue;
        text.push_back(',');
        core::appendJsonString(text, member.first);
        text.push_back(':');
        core::appendJson(text, member.second);
    }
    text.push_back('}');
    return text;
}

} // namespace

QByteArray encodeProjectFile(const core::Value &record, const QDateTime &localTime)
{
    const std::optional<DosTimestamp> stamp = dosTimestamp(localTime);
    if (!stamp)
        throw ProjectFileError("date not in range 1980-2099");
    const std::string text = projectFileText(record);
    // The archive has no ZIP64 records, so its sizes are 32-bit.
    if (text.size() >= 0xFFFFFFFFull)
        throw ProjectFileError("project too large to save (4 GB or more)");
    return writeSingleEntryZip(entryName, text, *stamp);
}

namespace {

// The parsed JSON of an inflated entry; nullopt when it is not JSON. The entry's bytes are given
// back to the system as they are read. A record too large for any project is not the archive
// step's failure to read the file: it ends the open with its own message (JsonTooLargeError).
std::optional<core::Value> parseEntry(PaddedBytes entry)
{
    try {
        return core::parseJsonInPlace(entry.data.get(), entry.size, core::ReadBytes::Released);
    } catch (const core::JsonTooLargeError &) {
        throw;
    } catch (const core::JsonParseError &) {
        return std::nullopt;
    }
}

// What one read of the file came to in the archive step.
struct ArchiveRead
{
    std::optional<core::Value> value; // the parsed record
    bool archive = false;             // the bytes were a readable archive with the entry
    std::uint32_t actualCrc = 0;      // of the entry as it was read
    std::exception_ptr error;         // a record too large for any project
};

// On a worker thread. The entry is parsed only when its CRC matches, or when it does not match in
// the same way as in the previous read of the file (`previousCrc`).
ArchiveRead readArchive(QByteArray bytes, std::optional<std::uint32_t> previousCrc)
{
    ArchiveRead read;
    try {
        std::optional<ZipEntryContent> entry = readZipEntry(bytes, entryName, core::jsonPadding);
        // The compressed bytes are not needed once the entry is inflated, and a large project should
        // not be held three times over while it is parsed.
        bytes = QByteArray();
        if (!entry)
            return read;
        read.archive = true;
        read.actualCrc = entry->actualCrc;
        if (!entry->crcMatches() && previousCrc != entry->actualCrc)
            return read;
        read.value = parseEntry(std::move(entry->bytes));
        if (!read.value)
            read.archive = false; // not JSON: the plain-text fallback
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// The text is parsed where it lies, on a worker thread: the parser decodes it as UTF-8 string by
// string.
ArchiveRead parsePlainText(platform::FileText text)
{
    ArchiveRead read;
    try {
        const QByteArray utf8 = std::move(text.utf8);
        read.value = core::parseJsonInPlace(utf8.constData(), std::size_t(utf8.size()));
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

QString changedWhileRead(const QString &path)
{
    return QStringLiteral("failed to read file at path: ") + path +
           QStringLiteral(" with error: the file changed while it was read; another program may be writing it");
}

// readArchive on a worker thread, handed the only reference to the bytes, so that it can let them go.
QFuture<ArchiveRead> readArchiveOnWorker(QByteArray bytes, std::optional<std::uint32_t> previousCrc)
{
    return QtConcurrent::run([bytes = std::move(bytes), previousCrc]() mutable {
        return readArchive(std::move(bytes), previousCrc);
    });
}

} // namespace

std::optional<core::Value> readProjectArchive(QByteArrayView bytes)
{
    std::optional<ZipEntryContent> entry = readZipEntry(bytes, entryName, core::jsonPadding);
    if (!entry)
        return std::nullopt;
    return parseEntry(std::move(entry->bytes));
}

ProjectFileReaders hostFileReaders()
{
    return {platform::readFileBytes, platform::readFileText};
}

QCoro::Task<core::Value> decodeProjectFile(QString path, QByteArray bytes, ProjectFileReaders readers)
{
    ArchiveRead first = co_await readArchiveOnWorker(std::move(bytes), std::nullopt);
    if (first.error)
        std::rethrow_exception(first.error);
    if (first.value)
        co_return std::move(*first.value);
    if (first.archive) {
        // The entry's CRC is not the archive's: read the file once more, after a while.
        co_await QCoro::sleepFor(settleTime);
        QByteArray again = co_await readers.readBytes(path);
        ArchiveRead second = co_await readArchiveOnWorker(std::move(again), first.actualCrc);
        if (second.error)
            std::rethrow_exception(second.error);
        if (second.value)
            co_return std::move(*second.value);
        if (second.archive)
            throw platform::HostError(changedWhileRead(path));
    }
    platform::FileText text = co_await readers.readText(path);
    ArchiveRead plain = co_await QtConcurrent::run(parsePlainText, std::move(text));
    if (plain.error)
        std::rethrow_exception(plain.error);
    co_return std::move(*plain.value);
}

} // namespace rq::project

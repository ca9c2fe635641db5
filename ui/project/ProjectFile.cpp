#include "ui/project/ProjectFile.h"

#include "ui/core/Json.h"
#include "ui/project/ZipArchive.h"

namespace rq::project {

namespace {

constexpr std::string_view entryName = "project.json";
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

// The text is parsed where it lies: the parser decodes it as UTF-8 string by string.
core::Value parsePlainText(platform::FileText text)
{
    const QByteArray utf8 = std::move(text.utf8);
    return core::parseJsonInPlace(utf8.constData(), std::size_t(utf8.size()));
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
std::optional<core::Value> parseEntry(std::optional<PaddedBytes> entry)
{
    if (!entry)
        return std::nullopt;
    try {
        return core::parseJsonInPlace(entry->data.get(), entry->size, core::ReadBytes::Released);
    } catch (const core::JsonTooLargeError &) {
        throw;
    } catch (const core::JsonParseError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<core::Value> readProjectArchive(QByteArrayView bytes)
{
    return parseEntry(readZipEntry(bytes, entryName, core::jsonPadding));
}

QCoro::Task<core::Value> decodeProjectFile(QString path, QByteArray bytes, TextReader readText)
{
    std::optional<PaddedBytes> entry = readZipEntry(bytes, entryName, core::jsonPadding);
    // The compressed bytes are not needed once the entry is inflated, and a large project should
    // not be held three times over while it is parsed; nor should they stay beside the text that
    // the fallback reads.
    bytes = QByteArray();
    std::optional<core::Value> archived = parseEntry(std::move(entry));
    if (archived)
        co_return std::move(*archived);
    co_return parsePlainText(co_await readText(path));
}

} // namespace rq::project

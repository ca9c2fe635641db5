#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace rq::project {

// MS-DOS time and date fields of a local time: two-second resolution, seconds rounded down.
// nullopt for a year outside 1980 to 2099.
struct DosTimestamp
{
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};
std::optional<DosTimestamp> dosTimestamp(const QDateTime &localTime);

// A ZIP archive of one deflated entry with fixed framing: local header, data, central directory
// header, end record, nothing else. `content` is compressed at level 6 straight into the result.
QByteArray writeSingleEntryZip(std::string_view name, std::string_view content, DosTimestamp stamp);

// An entry's bytes followed by zeroed padding, so a parser may read past the end.
struct PaddedBytes
{
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// Unpacks every entry of an archive and yields the content of the top-level entry named exactly
// `name` (the last one when the name repeats). nullopt when the archive is damaged, truncated,
// lies about its sizes, uses a method other than stored or deflated, would inflate beyond what its
// compressed data can hold, or lacks the entry. Reads nothing outside `archive`. Only the entry
// asked for takes memory of its size: the others are inflated piece by piece into one small buffer,
// to see that they are sound, and let go as they go.
std::optional<PaddedBytes> readZipEntry(QByteArrayView archive, std::string_view name, std::size_t padding);

} // namespace rq::project

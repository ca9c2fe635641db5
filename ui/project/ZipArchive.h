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

// The content of an entry, with the CRC-32 that the archive's directory gives for it and the one of
// the bytes unpacked. The two differ when the archive's CRC is wrong, or when the archive was read
// while another program was writing it.
struct ZipEntryContent
{
    PaddedBytes bytes;
    std::uint32_t storedCrc = 0;
    std::uint32_t actualCrc = 0;
    bool crcMatches() const { return storedCrc == actualCrc; }
};

// The content of the top-level entry named exactly `name` (the last one when the name repeats),
// unpacked into memory of its own size. nullopt when the archive is damaged or truncated, when an
// entry uses a method other than stored or deflated, when the entry lies about its size or would
// inflate beyond what its compressed data can hold, or when the entry is missing. Reads nothing
// outside `archive`, and unpacks no other entry.
std::optional<ZipEntryContent> readZipEntry(QByteArrayView archive, std::string_view name, std::size_t padding);

} // namespace rq::project

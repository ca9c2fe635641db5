#include "ui/project/ZipArchive.h"

#include "ui/core/LargePageBuffers.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace rq::project {

namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t endRecordSignature = 0x06054b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t endRecordSearchSpan = 65558; // the end record plus the longest comment
constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;
// DEFLATE cannot expand data by more than about 1032 to 1 (a 258-byte match in a few bits), so a
// larger claim is a lie or a bomb.
constexpr std::uint64_t maximumInflateRatio = 1032;
// No entry this program could have written is larger: its archives have no ZIP64 records.
constexpr std::uint64_t maximumEntrySize = 0xFFFFFFFF;
constexpr int compressionLevel = 6;

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

void put16(char *at, std::uint16_t v)
{
    at[0] = char(v & 0xFF);
    at[1] = char(v >> 8);
}

void put32(char *at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((v >> (8 * i)) & 0xFF);
}

// The fields that the local header and the central directory header both hold, in the same order.
struct EntryFields
{
    DosTimestamp stamp;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t nameLength = 0;
};

// Writes them from "version needed" to "extra field length": deflated, no flags, no extra field.
void putEntryFields(char *at, const EntryFields &fields)
{
    put16(at, 20);
    put16(at + 2, 0);
    put16(at + 4, 8);
    put16(at + 6, fields.stamp.time);
    put16(at + 8, fields.stamp.date);
    put32(at + 10, fields.crc);
    put32(at + 14, fields.compressedSize);
    put32(at + 18, fields.size);
    put16(at + 22, fields.nameLength);
    put16(at + 24, 0);
}

// Bounds-checked little-endian reads; any read outside the archive ends the reading.
struct ArchiveDamaged
{
};

class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.data())), m_size(std::uint64_t(bytes.size()))
    {
    }

    std::uint64_t size() const { return m_size; }
    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    const unsigned char *span(std::uint64_t offset, std::uint64_t length) const
    {
        if (!holds(offset, length))
            throw ArchiveDamaged{};
        return m_data + offset;
    }
    std::uint64_t read(std::uint64_t offset, int width) const
    {
        const unsigned char *p = span(offset, std::uint64_t(width));
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
    std::uint16_t u16(std::uint64_t offset) const { return std::uint16_t(read(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return std::uint32_t(read(offset, 4)); }
    std::uint64_t u64(std::uint64_t offset) const { return read(offset, 8); }

private:
    const unsigned char *m_data;
    std::uint64_t m_size;
};

struct Directory
{
    std::uint64_t entryCount = 0;
    std::uint64_t offset = 0;
    bool zip64 = false;
};

Directory findDirectory(const ByteReader &in)
{
    if (in.size() < endRecordSize)
        throw ArchiveDamaged{};
    const std::uint64_t lowest = in.size() > endRecordSearchSpan ? in.size() - endRecordSearchSpan : 0;
    std::uint64_t at = in.size() - endRecordSize;
    while (in.u32(at) != endRecordSignature) {
        if (at == lowest)
            throw ArchiveDamaged{};
        --at;
    }
    Directory directory;
    directory.entryCount = in.u16(at + 8);
    directory.offset = in.u32(at + 16);
    if (at >= 20 && in.u32(at - 20) == zip64LocatorSignature) {
        const std::uint64_t recordAt = in.u64(at - 20 + 8);
        if (in.holds(recordAt, 56) && in.u32(recordAt) == zip64EndRecordSignature) {
            directory.entryCount = in.u64(recordAt + 24);
            directory.offset = in.u64(recordAt + 48);
            directory.zip64 = true;
        }
    }
    return directory;
}

struct Entry
{
    std::string_view name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
};

// Takes the 64-bit values of fields that read 0xFFFFFFFF from the ZIP64 extra field (tag 1), which
// holds them in this order, each only when its field is marked.
void applyZip64Extra(const ByteReader &in, std::uint64_t extraAt, std::uint16_t extraLength, Entry &entry)
{
    std::uint64_t at = extraAt;
    const std::uint64_t end = extraAt + extraLength;
    while (at + 4 <= end) {
        const std::uint16_t tag = in.u16(at);
        const std::uint16_t length = in.u16(at + 2);
        const std::uint64_t dataAt = at + 4;
        if (dataAt + length > end)
            throw ArchiveDamaged{};
        if (tag == 1) {
            std::uint64_t field = dataAt;
            auto take = [&](std::uint64_t &value) {
                if (value != zip64Marker)
                    return;
                if (field + 8 > dataAt + length)
                    throw ArchiveDamaged{};
                value = in.u64(field);
                field += 8;
            };
            take(entry.uncompressedSize);
            take(entry.compressedSize);
            take(entry.localHeaderOffset);
            return;
        }
        at = dataAt + length;
    }
}

// The entry that the central directory header at `at` describes; `at` moves on to the next header.
Entry readCentralHeader(const ByteReader &in, std::uint64_t &at)
{
    if (in.u32(at) != centralHeaderSignature)
        throw ArchiveDamaged{};
    Entry entry;
    entry.method = in.u16(at + 10);
    entry.crc = in.u32(at + 16);
    entry.compressedSize = in.u32(at + 20);
    entry.uncompressedSize = in.u32(at + 24);
    const std::uint16_t nameLength = in.u16(at + 28);
    const std::uint16_t extraLength = in.u16(at + 30);
    const std::uint16_t commentLength = in.u16(at + 32);
    entry.localHeaderOffset = in.u32(at + 42);
    entry.name = std::string_view(reinterpret_cast<const char *>(in.span(at + 46, nameLength)), nameLength);
    in.span(at + 46 + nameLength, extraLength);
    if (entry.compressedSize == zip64Marker || entry.uncompressedSize == zip64Marker
        || entry.localHeaderOffset == zip64Marker)
        applyZip64Extra(in, at + 46 + nameLength, extraLength, entry);
    at += 46 + std::uint64_t(nameLength) + extraLength + commentLength;
    return entry;
}

// The entry's compressed data, found through its local header; all of it inside the archive.
const unsigned char *entryData(const ByteReader &in, const Entry &entry)
{
    const std::uint64_t local = entry.localHeaderOffset;
    if (in.u32(local) != localHeaderSignature)
        throw ArchiveDamaged{};
    const std::uint64_t dataAt = local + 30 + in.u16(local + 26) + in.u16(local + 28);
    return in.span(dataAt, entry.compressedSize);
}

// Refuses a method other than stored or deflated.
void checkMethod(const Entry &entry)
{
    if (entry.method != 0 && entry.method != 8)
        throw ArchiveDamaged{};
}

// Refuses a size that the compressed data cannot hold or that no buffer with `padding` after it
// can take.
void checkClaimedSize(const Entry &entry, std::size_t padding)
{
    const std::uint64_t size = entry.uncompressedSize;
    if (entry.method == 0 && size != entry.compressedSize)
        throw ArchiveDamaged{};
    if (entry.method == 8 && size > entry.compressedSize * maximumInflateRatio)
        throw ArchiveDamaged{};
    if (size > maximumEntrySize || size > std::uint64_t(PTRDIFF_MAX) - padding)
        throw ArchiveDamaged{};
}

// The entry's content in memory of its own size, followed by `padding` zeroed bytes.
PaddedBytes unpackEntry(libdeflate_decompressor &decompressor, const Entry &entry, const unsigned char *data,
                        std::size_t padding)
{
    const auto size = std::size_t(entry.uncompressedSize);
    PaddedBytes content;
    content.data.reset(new char[size + padding]);
    content.size = size;
    // Large pages, but nothing taken ahead: the size is only what the archive claims.
    core::adviseLargePages(content.data.get(), content.size);
    std::memset(content.data.get() + size, 0, padding);
    if (entry.method == 0) {
        std::memcpy(content.data.get(), data, size);
        return content;
    }
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        &decompressor, data, std::size_t(entry.compressedSize), content.data.get(), size, &produced);
    if (result != LIBDEFLATE_SUCCESS || produced != size)
        throw ArchiveDamaged{};
    return content;
}

} // namespace

std::optional<DosTimestamp> dosTimestamp(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    if (!date.isValid() || date.year() < 1980 || date.year() > 2099)
        return std::nullopt;
    DosTimestamp stamp;
    stamp.time = std::uint16_t(time.hour() * 2048 + time.minute() * 32 + time.second() / 2);
    stamp.date = std::uint16_t((date.year() - 1980) * 512 + date.month() * 32 + date.day());
    return stamp;
}

QByteArray writeSingleEntryZip(std::string_view name, std::string_view content, DosTimestamp stamp)
{
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(compressionLevel));
    if (!compressor)
        throw std::bad_alloc();
    const std::size_t nameLength = name.size();
    const std::size_t localSize = 30 + nameLength;
    const std::size_t centralSize = 46 + nameLength;
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), content.size());

    // One buffer for the whole file: the compressor writes the entry's data in its final place and
    // the framing is laid around it.
    QByteArray file(qsizetype(localSize + bound + centralSize + endRecordSize), Qt::Uninitialized);
    char *out = file.data();
    const std::size_t compressed =
        libdeflate_deflate_compress(compressor.get(), content.data(), content.size(), out + localSize, bound);
    const EntryFields fields{stamp, libdeflate_crc32(0, content.data(), content.size()), std::uint32_t(compressed),
                             std::uint32_t(content.size()), std::uint16_t(nameLength)};

    put32(out, localHeaderSignature);
    putEntryFields(out + 4, fields);
    std::memcpy(out + 30, name.data(), nameLength);

    char *central = out + localSize + compressed;
    put32(central, centralHeaderSignature);
    central[4] = 20; // version made by
    central[5] = 0;  // host system: MS-DOS
    putEntryFields(central + 6, fields);
    put16(central + 32, 0);
    put16(central + 34, 0);
    put16(central + 36, 0);
    put32(central + 38, 0);
    put32(central + 42, 0);
    std::memcpy(central + 46, name.data(), nameLength);

    char *end = central + centralSize;
    put32(end, endRecordSignature);
    put16(end + 4, 0);
    put16(end + 6, 0);
    put16(end + 8, 1);
    put16(end + 10, 1);
    put32(end + 12, std::uint32_t(centralSize));
    put32(end + 16, std::uint32_t(localSize + compressed));
    put16(end + 20, 0);

    // Shrinking keeps the allocation, so no byte of the data is moved.
    file.resize(qsizetype(localSize + compressed + centralSize + endRecordSize));
    return file;
}

std::optional<ZipEntryContent> readZipEntry(QByteArrayView archive, std::string_view name, std::size_t padding)
{
    try {
        const ByteReader in(archive);
        const Directory directory = findDirectory(in);

        // The directory is read whole, but only the entry asked for is unpacked: what the others
        // hold costs nothing, however large they claim to be or however many share their data.
        std::optional<Entry> found;
        const unsigned char *foundData = nullptr;
        std::uint64_t at = directory.offset;
        for (std::uint64_t index = 0; index < directory.entryCount; ++index) {
            const Entry entry = readCentralHeader(in, at);
            const unsigned char *data = entryData(in, entry);
            checkMethod(entry);
            // Names are compared as bytes: the one name asked for is ASCII, and neither ISO-8859-1
            // nor UTF-8 decoding turns other bytes into it. A repeated name replaces the earlier entry.
            if (entry.name == name) {
                found = entry;
                foundData = data;
            }
        }
        if (!found)
            return std::nullopt;
        checkClaimedSize(*found, padding);
        std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
        if (!decompressor)
            return std::nullopt;
        ZipEntryContent content{unpackEntry(*decompressor, *found, foundData, padding), found->crc, 0};
        content.actualCrc = std::uint32_t(libdeflate_crc32(0, content.bytes.data.get(), content.bytes.size));
        return content;
    } catch (const ArchiveDamaged &) {
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace rq::project

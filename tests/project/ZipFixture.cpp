/*
 * Builds ZIP archive bytes from a plan, including cases a test needs: wrong CRCs, false sizes,
 * ZIP64 fields and entries that share another's data. Each entry gets a local header and data in
 * the file body unless it shares, and always a central entry collected separately. The central
 * buffer is appended afterwards, then the ZIP64 record and locator if planned, then the classic
 * end record and comment.
 */
#include "ZipFixture.h"

#include <libdeflate.h>

namespace rq::testing {

namespace {

// Appends value low byte first, keeping only width bytes: put(out, 0x1234, 2) adds 0x34 then 0x12.
void put(QByteArray &out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Raw deflate at level 6; the buffer is sized by the library's bound, then shrunk to the bytes
// written.
QByteArray deflate(const QByteArray &content)
{
    libdeflate_compressor *c = libdeflate_alloc_compressor(6);
    QByteArray out(qsizetype(libdeflate_deflate_compress_bound(c, std::size_t(content.size()))), '\0');
    const std::size_t n = libdeflate_deflate_compress(c, content.constData(), std::size_t(content.size()), out.data(),
                                                      std::size_t(out.size()));
    libdeflate_free_compressor(c);
    out.resize(qsizetype(n));
    return out;
}

} // namespace

QByteArray makeZip(const ZipPlan &plan)
{
    QByteArray file;
    QByteArray central;
    QList<std::pair<std::uint32_t, QByteArray>> written; // each entry's local header offset and data
    for (const ZipEntryPlan &entry : plan.entries) {
        const bool shared = entry.sharesDataOf >= 0;
        // sharesDataOf must name an index already written. Method 8 deflates the content; any
        // other method stores it unchanged.
        const QByteArray data = shared ? written[entry.sharesDataOf].second
                                       : entry.method == 8 ? deflate(entry.content) : entry.content;
        // Taken over content, not stored bytes, so a sharing entry matches only if its content
        // equals the earlier one's.
        std::uint32_t crc = libdeflate_crc32(0, entry.content.constData(), std::size_t(entry.content.size()));
        if (entry.wrongCrc)
            crc ^= 0x5A5A5A5A;
        // Content length plus the delta, cut to 32 bits: 10 bytes with a delta of -3 are declared
        // as 7.
        const auto size = std::uint32_t(std::int64_t(entry.content.size()) + entry.uncompressedSizeDelta);
        const auto offset = shared ? written[entry.sharesDataOf].first : std::uint32_t(file.size());
        // Appended for sharing entries too, so indexes here line up with plan indexes.
        written.append({offset, data});
        QByteArray extra;
        // Block 1 holds 16 bytes: the uncompressed size, then the compressed size, each in 64
        // bits.
        if (entry.zip64Sizes) {
            put(extra, 0x5455, 2); // an unrelated extra block first
            put(extra, 5, 2);
            extra.append(QByteArray(5, '\x01'));
            put(extra, 1, 2);
            put(extra, 16, 2);
            put(extra, size, 8);
            put(extra, std::uint64_t(data.size()), 8);
        }
        auto fields = [&](QByteArray &out) {
            put(out, 20, 2);
            put(out, 0, 2);
            put(out, entry.method, 2);
            put(out, 0x6DBD, 2);
            put(out, 0x5D8E, 2);
            put(out, crc, 4);
            put(out, entry.zip64Sizes ? 0xFFFFFFFF : std::uint32_t(data.size()), 4);
            put(out, entry.zip64Sizes ? 0xFFFFFFFF : size, 4);
            put(out, entry.name.size(), 2);
            put(out, std::uint64_t(extra.size()), 2);
        };
        // A sharing entry has only its central entry, pointing at the earlier entry's offset.
        if (!shared) {
            put(file, 0x04034b50, 4);
            fields(file);
            file.append(entry.name.data(), qsizetype(entry.name.size()));
            file.append(extra);
            file.append(data);
        }

        put(central, 0x02014b50, 4);
        put(central, 20, 2);
        fields(central);
        put(central, 0, 2); // comment
        put(central, 0, 2); // disk
        put(central, 0, 2); // internal attributes
        put(central, 0, 4); // external attributes
        put(central, offset, 4);
        central.append(entry.name.data(), qsizetype(entry.name.size()));
        central.append(extra);
    }
    const auto centralOffset = std::uint64_t(file.size());
    file.append(central);
    const auto count = std::uint64_t(plan.entries.size());
    if (plan.zip64) {
        const auto recordOffset = std::uint64_t(file.size());
        put(file, 0x06064b50, 4);
        put(file, 44, 8);
        put(file, 45, 2);
        put(file, 45, 2);
        put(file, 0, 4);
        put(file, 0, 4);
        put(file, count, 8);
        put(file, count, 8);
        put(file, std::uint64_t(central.size()), 8);
        put(file, centralOffset, 8);
        put(file, 0x07064b50, 4);
        put(file, 0, 4);
        put(file, recordOffset, 8);
        put(file, 1, 4);
    }
    put(file, 0x06054b50, 4);
    put(file, 0, 2);
    put(file, 0, 2);
    // In a ZIP64 plan these fields are set to all ones, leaving the real counts and offset to the
    // ZIP64 record.
    put(file, plan.zip64 ? 0xFFFF : count, 2);
    put(file, plan.zip64 ? 0xFFFF : count, 2);
    put(file, std::uint32_t(central.size()), 4);
    put(file, plan.zip64 ? 0xFFFFFFFF : centralOffset, 4);
    put(file, std::uint64_t(plan.comment.size()), 2);
    file.append(plan.comment);
    return file;
}

} // namespace rq::testing

// The PNG decoder of the PDF export. Each input is decoded as it is and once more with its chunk
// CRCs and its zlib Adler-32 made right, so that the fuzzer reaches the unfiltering and the
// transparency code instead of stopping at the checksums. A decoded picture must be as large as
// its header says.
#include "fuzz/FuzzSupport.h"

#include "ui/export/PdfImage.h"

#include <libdeflate.h>

#include <cstring>
#include <vector>

using namespace rq;

namespace {

// Reads a big-endian number, the byte order PNG uses for chunk lengths and CRCs: the bytes 00 00
// 00 0D read as 13.
std::uint32_t readUint32(const unsigned char *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Stores the lowest byte in p[3] and works back to p[0], giving the big-endian order that
// readUint32 reads.
void writeUint32(unsigned char *p, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 8)
        p[i] = static_cast<unsigned char>(value);
}

// at is the offset of the chunk's length field, and the whole chunk spans length + 12 bytes: 4 for
// the length, 4 for the type, the data, then 4 for the CRC.
struct Chunk
{
    std::size_t at;
    std::uint32_t length;
};

std::vector<Chunk> chunksOf(const QByteArray &png)
{
    std::vector<Chunk> chunks;
    const auto *data = reinterpret_cast<const unsigned char *>(png.constData());
    const std::size_t size = std::size_t(png.size());
    // Starts after the 8-byte signature. It stops at the first chunk whose length runs past the
    // end, and the 64-bit sum keeps a length near 2^32 from wrapping around. With at 8, size 33
    // and length 13, 25 bytes fit exactly, so the chunk is kept and the next one is sought at 33.
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = readUint32(data + at);
        if (std::uint64_t(length) + 12 > size - at)
            break;
        chunks.push_back({at, length});
        at += std::size_t(length) + 12;
    }
    return chunks;
}

bool isChunk(const QByteArray &png, const Chunk &chunk, const char *name)
{
    return std::memcmp(png.constData() + chunk.at + 4, name, 4) == 0;
}

// Writes the right Adler-32 at the end of the zlib stream that the IDAT chunks carry together.
void repairAdler(QByteArray &png, const std::vector<Chunk> &chunks)
{
    // Keeps pointers rather than copies because the stream can be split over several IDAT chunks
    // with other chunks between them, and the checksum has to be written back into the file in
    // place.
    std::vector<unsigned char *> stream; // where each byte of the stream sits in the file
    for (const Chunk &chunk : chunks) {
        if (isChunk(png, chunk, "IDAT")) {
            for (std::uint32_t i = 0; i < chunk.length; ++i)
                stream.push_back(reinterpret_cast<unsigned char *>(png.data()) + chunk.at + 8 + i);
        }
    }
    // Six bytes is the least that holds the 2-byte zlib header and the 4-byte Adler-32.
    if (stream.size() < 6)
        return;
    std::vector<unsigned char> compressed(stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i)
        compressed[i] = *stream[i];
    libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
    // The buffer starts at 64 times the input plus 1024 bytes and grows fourfold while it is too
    // small. It stops growing once it reaches 64 MiB, and then the result is not a success, so
    // nothing is written.
    std::vector<unsigned char> inflated(64 * compressed.size() + 1024);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    libdeflate_result result;
    // The two zlib header bytes are skipped. consumed marks where the deflate data ends, so the
    // Adler-32 goes into the four bytes right after it, which need not be the end of the last IDAT
    // chunk.
    while ((result = libdeflate_deflate_decompress_ex(inflater, compressed.data() + 2, compressed.size() - 2, inflated.data(),
                                                      inflated.size(), &consumed, &produced))
               == LIBDEFLATE_INSUFFICIENT_SPACE
           && inflated.size() < (64u << 20))
        inflated.resize(inflated.size() * 4);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || 2 + consumed + 4 > stream.size())
        return;
    const std::uint32_t adler = libdeflate_adler32(1, inflated.data(), produced);
    // The Adler-32 is stored big-endian, starting with its top byte.
    for (int i = 0; i < 4; ++i)
        *stream[2 + consumed + std::size_t(i)] = static_cast<unsigned char>(adler >> (24 - 8 * i));
}

QByteArray withChecksumsRepaired(QByteArray png)
{
    const std::vector<Chunk> chunks = chunksOf(png);
    // The Adler-32 is repaired first because it changes IDAT bytes, and the CRCs computed next
    // cover those bytes.
    repairAdler(png, chunks);
    for (const Chunk &chunk : chunks) {
        auto *type = reinterpret_cast<unsigned char *>(png.data()) + chunk.at + 4;
        // Each CRC covers the chunk's type and data but not its length, and it sits right after
        // the data.
        writeUint32(type + 4 + chunk.length, libdeflate_crc32(0, type, std::size_t(chunk.length) + 4));
    }
    return png;
}

// Gives the samples per pixel for each colour space. An indexed pixel is a single palette index.
int componentsOf(exporting::PdfImage::ColorSpace space)
{
    switch (space) {
    case exporting::PdfImage::ColorSpace::Gray: return 1;
    case exporting::PdfImage::ColorSpace::Rgb: return 3;
    case exporting::PdfImage::ColorSpace::Cmyk: return 4;
    case exporting::PdfImage::ColorSpace::Indexed: return 1;
    }
    return 0;
}

void checkSamples(const exporting::PdfImage &image)
{
    fuzz::check(image.width > 0 && image.height > 0, "a picture has pixels");
    // Every row is rounded up to whole bytes: width 5 in grey at 1 bit is 5 bits, so one byte per
    // row, and height 4 needs 4 bytes.
    const std::uint64_t rowBits = std::uint64_t(image.width) * componentsOf(image.colorSpace) * image.bitsPerComponent;
    fuzz::check(std::uint64_t(image.data.size()) == (rowBits + 7) / 8 * std::uint64_t(image.height),
                "the samples fill the picture's rows exactly");
    if (image.colorSpace == exporting::PdfImage::ColorSpace::Indexed) {
        // The palette is 3 bytes per entry and may not hold more entries than a sample can index,
        // so 4-bit samples allow at most 16 entries, which is 48 bytes.
        fuzz::check(!image.palette.isEmpty() && image.palette.size() % 3 == 0
                        && image.palette.size() / 3 <= (1 << image.bitsPerComponent),
                    "an indexed picture has a palette its samples can address");
    }
    // A colour key holds a low and a high value per component, so an RGB key has six values.
    fuzz::check(image.colorKey.empty() || image.colorKey.size() == std::size_t(2 * componentsOf(image.colorSpace)),
                "a colour key holds a range per component");
    if (image.softMask) {
        fuzz::check(image.softMask->width == image.width && image.softMask->height == image.height,
                    "a soft mask covers the picture");
        fuzz::check(image.softMask->colorSpace == exporting::PdfImage::ColorSpace::Gray, "a soft mask is grey");
        // The mask is held to the same rules as the picture itself.
        checkSamples(*image.softMask);
    }
}

void decode(const QByteArray &png)
{
    const exporting::PreparedImage prepared = exporting::decodePng(png);
    fuzz::check(bool(prepared.image) != !prepared.error.isEmpty(), "a PNG is either decoded or refused with a reason");
    if (prepared.image) {
        fuzz::check(prepared.image->encoding == exporting::PdfImage::Encoding::Samples, "a PNG becomes samples");
        checkSamples(*prepared.image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray png(reinterpret_cast<const char *>(data), qsizetype(size));
    decode(png);
    const QByteArray repaired = withChecksumsRepaired(png);
    // The repaired copy is decoded only when repair changed some bytes, so inputs whose checksums
    // were already right are not decoded twice.
    if (repaired != png)
        decode(repaired);
    return 0;
}

// PNG reading for the PDF: every chunk's CRC and the zlib stream's Adler-32 are checked, the rows are
// unfiltered (and de-interlaced) into samples of the file's own bit depth, and the transparency is
// turned into what PDF 1.3 pictures carry: a soft mask or a colour-key mask.
#include "ui/export/PdfImage.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace rq::exporting {

namespace {

// Pictures larger than this many bytes of samples are refused rather than allocated.
constexpr std::uint64_t maximumSampleBytes = 512ull * 1024 * 1024;

struct Header
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colorType = 0;
    bool interlaced = false;

    int channels() const
    {
        switch (colorType) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 6: return 4;
        }
        return 0;
    }
    int bitsPerPixel() const { return depth * channels(); }
    std::uint64_t rowBytes(std::uint32_t pixels) const { return (std::uint64_t(pixels) * bitsPerPixel() + 7) / 8; }
};

std::uint32_t readUint32(const unsigned char *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool validCombination(int colorType, int depth)
{
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    }
    return false;
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the filters of `rows` rows of `rowBytes` bytes, each led by its filter byte; writes the
// bare rows to `out`. False for an unknown filter.
bool unfilter(const unsigned char *in, unsigned char *out, std::uint64_t rows, std::uint64_t rowBytes, int bytesPerPixel)
{
    const unsigned char *previous = nullptr;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const unsigned char filter = in[0];
        const unsigned char *src = in + 1;
        unsigned char *dst = out;
        for (std::uint64_t x = 0; x < rowBytes; ++x) {
            const int a = x >= std::uint64_t(bytesPerPixel) ? dst[x - bytesPerPixel] : 0;
            const int b = previous ? previous[x] : 0;
            const int c = previous && x >= std::uint64_t(bytesPerPixel) ? previous[x - bytesPerPixel] : 0;
            int value = src[x];
            switch (filter) {
            case 0: break;
            case 1: value += a; break;
            case 2: value += b; break;
            case 3: value += (a + b) / 2; break;
            case 4: value += paeth(a, b, c); break;
            default: return false;
            }
            dst[x] = static_cast<unsigned char>(value);
        }
        previous = dst;
        in += rowBytes + 1;
        out += rowBytes;
    }
    return true;
}

// One pixel's bits, read from or written to packed rows.
std::uint64_t readPixel(const unsigned char *row, std::uint64_t x, int bitsPerPixel)
{
    if (bitsPerPixel >= 8) {
        const int bytes = bitsPerPixel / 8;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | row[x * bytes + i];
        return value;
    }
    const std::uint64_t bit = x * bitsPerPixel;
    const int shift = 8 - bitsPerPixel - int(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
}

void writePixel(unsigned char *row, std::uint64_t x, int bitsPerPixel, std::uint64_t value)
{
    if (bitsPerPixel >= 8) {
        const int bytes = bitsPerPixel / 8;
        for (int i = bytes - 1; i >= 0; --i) {
            row[x * bytes + i] = static_cast<unsigned char>(value & 0xFF);
            value >>= 8;
        }
        return;
    }
    const std::uint64_t bit = x * bitsPerPixel;
    const int shift = 8 - bitsPerPixel - int(bit % 8);
    const unsigned mask = ((1u << bitsPerPixel) - 1) << shift;
    row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~mask) | ((unsigned(value) << shift) & mask));
}

PreparedImage failure(const QString &reason)
{
    return {nullptr, QStringLiteral("invalid PNG data: ") + reason};
}

// What the chunks say: the header, the palette and transparency as stored, and the image data of
// every IDAT chunk joined.
struct Chunks
{
    Header header;
    QByteArray palette;
    QByteArray transparency;
    QByteArray compressed;
};

// Each step answers with the reason it failed, or an empty text.
using Problem = QString;

Problem readHeader(const unsigned char *body, std::uint32_t length, Header &header)
{
    if (length != 13)
        return QStringLiteral("bad header");
    header.width = readUint32(body);
    header.height = readUint32(body + 4);
    header.depth = body[8];
    header.colorType = body[9];
    header.interlaced = body[12] == 1;
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFF || header.height > 0x7FFFFFFF
        || !validCombination(header.colorType, header.depth) || body[10] != 0 || body[11] != 0 || body[12] > 1)
        return QStringLiteral("unsupported header");
    return {};
}

// Walks the chunks from the signature to IEND, checking every chunk's CRC; chunks of other kinds
// are skipped.
Problem readChunks(const QByteArray &bytes, Chunks &chunks)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::uint64_t size = std::uint64_t(bytes.size());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return QStringLiteral("bad signature");

    bool haveHeader = false;
    for (std::uint64_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = readUint32(data + at);
        if (std::uint64_t(length) + 12 > size - at)
            return QStringLiteral("truncated chunk");
        const unsigned char *type = data + at + 4;
        const unsigned char *body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != readUint32(body + length))
            return QStringLiteral("chunk checksum mismatch");
        const QByteArrayView name(reinterpret_cast<const char *>(type), 4);
        const auto *text = reinterpret_cast<const char *>(body);
        if (name == "IHDR") {
            if (Problem problem = readHeader(body, length, chunks.header); !problem.isEmpty())
                return problem;
            haveHeader = true;
        } else if (!haveHeader) {
            return QStringLiteral("header missing");
        } else if (name == "PLTE") {
            chunks.palette = QByteArray(text, length);
        } else if (name == "tRNS") {
            chunks.transparency = QByteArray(text, length);
        } else if (name == "IDAT") {
            chunks.compressed.append(text, length);
        } else if (name == "IEND") {
            return {};
        }
        at += std::uint64_t(length) + 12;
    }
    return QStringLiteral("truncated file");
}

// An indexed picture needs a palette of whole entries, no more of them than its depth can index.
bool paletteFits(const Chunks &chunks)
{
    const QByteArray &palette = chunks.palette;
    return chunks.header.colorType != 3
        || (!palette.isEmpty() && palette.size() % 3 == 0 && palette.size() / 3 <= (1 << chunks.header.depth));
}

// One pass of the picture's rows: its first pixel and the steps between its pixels.
struct Pass
{
    int x0, y0, dx, dy;
};

// The passes the filtered data holds, in their order: the seven of Adam7, or the whole picture.
std::span<const Pass> passesOf(const Header &header)
{
    static const Pass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass whole[1] = {{0, 0, 1, 1}};
    return header.interlaced ? std::span<const Pass>(adam7) : std::span<const Pass>(whole);
}

// A pass's width and height in pixels; either is 0 for a pass that the picture is too small to have.
struct PassSize
{
    std::uint64_t width, height;
};

PassSize passSize(const Header &header, const Pass &pass)
{
    const std::uint64_t w = header.width > std::uint32_t(pass.x0) ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const std::uint64_t h = header.height > std::uint32_t(pass.y0) ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    return {w, h};
}

// The size of the inflated data, known from the header: every row of every pass and its filter byte.
std::uint64_t filteredSizeOf(const Header &header)
{
    std::uint64_t filteredSize = 0;
    for (const Pass &pass : passesOf(header)) {
        const PassSize size = passSize(header, pass);
        if (size.width && size.height)
            filteredSize += size.height * (header.rowBytes(std::uint32_t(size.width)) + 1);
    }
    return filteredSize;
}

// Inflates the zlib stream, checking its Adler-32, into exactly `filteredSize` bytes.
Problem inflatePixelData(const QByteArray &compressed, std::uint64_t filteredSize, QByteArray &filtered)
{
    filtered = QByteArray(qsizetype(filteredSize), Qt::Uninitialized);
    libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return QStringLiteral("out of memory");
    size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(inflater, compressed.constData(), size_t(compressed.size()),
                                                                filtered.data(), size_t(filtered.size()), &produced);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || produced != filteredSize)
        return QStringLiteral("damaged or truncated pixel data");
    return {};
}

// Unfilters each pass of an interlaced picture and moves its pixels to their places in `out`, rows
// of `rowBytes` bytes. False for an unknown filter.
bool deinterlace(const Header &header, const unsigned char *in, unsigned char *out, std::uint64_t rowBytes)
{
    const int bitsPerPixel = header.bitsPerPixel();
    const int bytesPerPixel = std::max(1, bitsPerPixel / 8);
    for (const Pass &pass : passesOf(header)) {
        const auto [w, h] = passSize(header, pass);
        if (!w || !h)
            continue;
        const std::uint64_t passRow = header.rowBytes(std::uint32_t(w));
        std::vector<unsigned char> rows(passRow * h);
        if (!unfilter(in, rows.data(), h, passRow, bytesPerPixel))
            return false;
        in += h * (passRow + 1);
        for (std::uint64_t y = 0; y < h; ++y) {
            unsigned char *target = out + (pass.y0 + y * pass.dy) * rowBytes;
            for (std::uint64_t x = 0; x < w; ++x)
                writePixel(target, pass.x0 + x * pass.dx, bitsPerPixel, readPixel(rows.data() + y * passRow, x, bitsPerPixel));
        }
    }
    return true;
}

// The picture's rows of samples, unfiltered (and de-interlaced) from the inflated data. False for an
// unknown filter.
bool reconstructSamples(const Header &header, const QByteArray &filtered, QByteArray &samples)
{
    const std::uint64_t rowBytes = header.rowBytes(header.width);
    auto *out = reinterpret_cast<unsigned char *>(samples.data());
    const auto *in = reinterpret_cast<const unsigned char *>(filtered.constData());
    if (header.interlaced)
        return deinterlace(header, in, out, rowBytes);
    return unfilter(in, out, header.height, rowBytes, std::max(1, header.bitsPerPixel() / 8));
}

// A grey picture of the image's size that carries its transparency.
std::shared_ptr<PdfImage> softMaskFor(const PdfImage &image, int bitsPerComponent, QByteArray alpha)
{
    auto mask = std::make_shared<PdfImage>();
    mask->colorSpace = PdfImage::ColorSpace::Gray;
    mask->width = image.width;
    mask->height = image.height;
    mask->bitsPerComponent = bitsPerComponent;
    mask->data = std::move(alpha);
    return mask;
}

// Grey or RGB samples as they are; a transparent colour becomes a colour-key mask on exactly that
// colour.
void setGrayOrRgb(PdfImage &image, const Chunks &chunks, const QByteArray &samples)
{
    const Header &header = chunks.header;
    image.colorSpace = header.colorType == 0 ? PdfImage::ColorSpace::Gray : PdfImage::ColorSpace::Rgb;
    image.data = samples;
    const int components = header.colorType == 0 ? 1 : 3;
    if (chunks.transparency.size() < components * 2)
        return;
    const auto *t = reinterpret_cast<const unsigned char *>(chunks.transparency.constData());
    const int maxValue = (1 << header.depth) - 1;
    for (int c = 0; c < components; ++c) {
        const int value = std::min((t[2 * c] << 8) | t[2 * c + 1], maxValue);
        image.colorKey.push_back(value);
        image.colorKey.push_back(value);
    }
}

// Palette indices as they are. One fully transparent entry and no partly transparent one is a
// colour-key mask on that index; any other transparency becomes an 8-bit soft mask.
void setIndexed(PdfImage &image, const Chunks &chunks, const QByteArray &samples)
{
    const Header &header = chunks.header;
    const QByteArray &transparency = chunks.transparency;
    image.colorSpace = PdfImage::ColorSpace::Indexed;
    image.palette = chunks.palette;
    image.data = samples;
    const int entries = int(chunks.palette.size() / 3);
    int clear = 0;
    int partial = 0;
    int clearIndex = -1;
    for (int i = 0; i < std::min<int>(entries, int(transparency.size())); ++i) {
        const auto alpha = static_cast<unsigned char>(transparency[i]);
        if (alpha == 0) {
            ++clear;
            clearIndex = i;
        } else if (alpha != 255) {
            ++partial;
        }
    }
    if (clear == 1 && partial == 0) {
        image.colorKey = {clearIndex, clearIndex};
        return;
    }
    if (clear + partial == 0)
        return;
    const std::uint64_t rowBytes = header.rowBytes(header.width);
    QByteArray alphas(qsizetype(std::uint64_t(header.width) * header.height), Qt::Uninitialized);
    auto *alpha = reinterpret_cast<unsigned char *>(alphas.data());
    const auto *rows = reinterpret_cast<const unsigned char *>(samples.constData());
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char *row = rows + y * rowBytes;
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const auto index = qsizetype(readPixel(row, x, header.depth));
            *alpha++ = index < transparency.size() ? static_cast<unsigned char>(transparency[index]) : 255;
        }
    }
    image.softMask = softMaskFor(image, 8, std::move(alphas));
}

// Colour and alpha are interleaved; the alpha goes into a soft mask of the same depth unless every
// pixel is opaque.
void setWithAlpha(PdfImage &image, const Header &header, const QByteArray &samples)
{
    const int components = header.colorType == 4 ? 1 : 3;
    const int sampleSize = header.depth / 8;
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
    image.colorSpace = components == 1 ? PdfImage::ColorSpace::Gray : PdfImage::ColorSpace::Rgb;
    QByteArray color(qsizetype(pixels * components * sampleSize), Qt::Uninitialized);
    QByteArray alpha(qsizetype(pixels * sampleSize), Qt::Uninitialized);
    auto *c = reinterpret_cast<unsigned char *>(color.data());
    auto *a = reinterpret_cast<unsigned char *>(alpha.data());
    const auto *s = reinterpret_cast<const unsigned char *>(samples.constData());
    const int colorBytes = components * sampleSize;
    bool opaque = true;
    for (std::uint64_t i = 0; i < pixels; ++i) {
        std::memcpy(c, s, size_t(colorBytes));
        c += colorBytes;
        s += colorBytes;
        for (int b = 0; b < sampleSize; ++b) {
            if (s[b] != 0xFF)
                opaque = false;
            a[b] = s[b];
        }
        a += sampleSize;
        s += sampleSize;
    }
    image.data = color;
    if (!opaque)
        image.softMask = softMaskFor(image, header.depth, std::move(alpha));
}

// The picture to embed, by colour type.
std::shared_ptr<PdfImage> pdfImageOf(const Chunks &chunks, const QByteArray &samples)
{
    const Header &header = chunks.header;
    auto image = std::make_shared<PdfImage>();
    image->encoding = PdfImage::Encoding::Samples;
    image->width = int(header.width);
    image->height = int(header.height);
    image->bitsPerComponent = header.depth;
    switch (header.colorType) {
    case 0:
    case 2: setGrayOrRgb(*image, chunks, samples); break;
    case 3: setIndexed(*image, chunks, samples); break;
    case 4:
    case 6: setWithAlpha(*image, header, samples); break;
    }
    return image;
}

} // namespace

PreparedImage decodePng(const QByteArray &bytes)
{
    Chunks chunks;
    if (Problem problem = readChunks(bytes, chunks); !problem.isEmpty())
        return failure(problem);
    if (!paletteFits(chunks))
        return failure(QStringLiteral("bad palette"));

    const Header &header = chunks.header;
    const std::uint64_t filteredSize = filteredSizeOf(header);
    const std::uint64_t sampleBytes = header.rowBytes(header.width) * header.height;
    if (filteredSize > maximumSampleBytes || sampleBytes > maximumSampleBytes)
        return failure(QStringLiteral("picture too large"));

    QByteArray filtered;
    if (Problem problem = inflatePixelData(chunks.compressed, filteredSize, filtered); !problem.isEmpty())
        return failure(problem);
    chunks.compressed = {}; // each stage's input goes as soon as the next stage has its bytes
    QByteArray samples(qsizetype(sampleBytes), '\0');
    if (!reconstructSamples(header, filtered, samples))
        return failure(QStringLiteral("unknown row filter"));
    filtered = {};
    return {pdfImageOf(chunks, samples), {}};
}

} // namespace rq::exporting

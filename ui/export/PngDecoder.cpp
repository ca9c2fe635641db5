// PNG reading for the PDF: every chunk's CRC and the zlib stream's Adler-32 are checked, the rows are
// unfiltered (and de-interlaced) into samples of the file's own bit depth, and the transparency is
// turned into what PDF 1.3 pictures carry: a soft mask or a colour-key mask.
#include "ui/export/PdfImage.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>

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

} // namespace

PreparedImage decodePng(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::uint64_t size = std::uint64_t(bytes.size());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return failure(QStringLiteral("bad signature"));

    Header header;
    bool haveHeader = false;
    bool ended = false;
    QByteArray palette;
    QByteArray transparency;
    QByteArray compressed;
    std::uint64_t at = 8;
    while (at + 12 <= size) {
        const std::uint32_t length = readUint32(data + at);
        if (std::uint64_t(length) + 12 > size - at)
            return failure(QStringLiteral("truncated chunk"));
        const unsigned char *type = data + at + 4;
        const unsigned char *body = type + 4;
        const std::uint32_t storedCrc = readUint32(body + length);
        if (libdeflate_crc32(0, type, length + 4) != storedCrc)
            return failure(QStringLiteral("chunk checksum mismatch"));
        const QByteArrayView name(reinterpret_cast<const char *>(type), 4);
        if (name == "IHDR") {
            if (length != 13)
                return failure(QStringLiteral("bad header"));
            header.width = readUint32(body);
            header.height = readUint32(body + 4);
            header.depth = body[8];
            header.colorType = body[9];
            header.interlaced = body[12] == 1;
            if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFF || header.height > 0x7FFFFFFF
                || !validCombination(header.colorType, header.depth) || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return failure(QStringLiteral("unsupported header"));
            haveHeader = true;
        } else if (!haveHeader) {
            return failure(QStringLiteral("header missing"));
        } else if (name == "PLTE") {
            palette = QByteArray(reinterpret_cast<const char *>(body), length);
        } else if (name == "tRNS") {
            transparency = QByteArray(reinterpret_cast<const char *>(body), length);
        } else if (name == "IDAT") {
            compressed.append(reinterpret_cast<const char *>(body), length);
        } else if (name == "IEND") {
            ended = true;
            break;
        }
        at += std::uint64_t(length) + 12;
    }
    if (!haveHeader || !ended)
        return failure(QStringLiteral("truncated file"));
    if (header.colorType == 3 && (palette.isEmpty() || palette.size() % 3 != 0 || palette.size() / 3 > (1 << header.depth)))
        return failure(QStringLiteral("bad palette"));

    // The size of the filtered data is known from the header, pass by pass.
    struct Pass { int x0, y0, dx, dy; };
    static const Pass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const Pass whole = {0, 0, 1, 1};
    const Pass *passes = header.interlaced ? adam7 : &whole;
    const int passCount = header.interlaced ? 7 : 1;
    std::uint64_t filteredSize = 0;
    for (int p = 0; p < passCount; ++p) {
        const std::uint64_t w = header.width > std::uint32_t(passes[p].x0) ? (header.width - passes[p].x0 + passes[p].dx - 1) / passes[p].dx : 0;
        const std::uint64_t h = header.height > std::uint32_t(passes[p].y0) ? (header.height - passes[p].y0 + passes[p].dy - 1) / passes[p].dy : 0;
        if (w && h)
            filteredSize += h * (header.rowBytes(std::uint32_t(w)) + 1);
    }
    const std::uint64_t rowBytes = header.rowBytes(header.width);
    const std::uint64_t sampleBytes = rowBytes * header.height;
    if (filteredSize > maximumSampleBytes || sampleBytes > maximumSampleBytes)
        return failure(QStringLiteral("picture too large"));

    QByteArray filtered(qsizetype(filteredSize), Qt::Uninitialized);
    libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return failure(QStringLiteral("out of memory"));
    size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(inflater, compressed.constData(), size_t(compressed.size()),
                                                                filtered.data(), size_t(filtered.size()), &produced);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || produced != filteredSize)
        return failure(QStringLiteral("damaged or truncated pixel data"));

    const int bitsPerPixel = header.bitsPerPixel();
    const int bytesPerPixel = std::max(1, bitsPerPixel / 8);
    QByteArray samples(qsizetype(sampleBytes), '\0');
    auto *out = reinterpret_cast<unsigned char *>(samples.data());
    auto *in = reinterpret_cast<const unsigned char *>(filtered.constData());
    if (!header.interlaced) {
        if (!unfilter(in, out, header.height, rowBytes, bytesPerPixel))
            return failure(QStringLiteral("unknown row filter"));
    } else {
        for (int p = 0; p < passCount; ++p) {
            const Pass &pass = passes[p];
            const std::uint64_t w = header.width > std::uint32_t(pass.x0) ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
            const std::uint64_t h = header.height > std::uint32_t(pass.y0) ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
            if (!w || !h)
                continue;
            const std::uint64_t passRow = header.rowBytes(std::uint32_t(w));
            std::vector<unsigned char> rows(passRow * h);
            if (!unfilter(in, rows.data(), h, passRow, bytesPerPixel))
                return failure(QStringLiteral("unknown row filter"));
            in += h * (passRow + 1);
            for (std::uint64_t y = 0; y < h; ++y) {
                unsigned char *target = out + (pass.y0 + y * pass.dy) * rowBytes;
                for (std::uint64_t x = 0; x < w; ++x)
                    writePixel(target, pass.x0 + x * pass.dx, bitsPerPixel, readPixel(rows.data() + y * passRow, x, bitsPerPixel));
            }
        }
    }

    auto image = std::make_shared<PdfImage>();
    image->encoding = PdfImage::Encoding::Samples;
    image->width = int(header.width);
    image->height = int(header.height);
    image->bitsPerComponent = header.depth;
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;

    switch (header.colorType) {
    case 0:
    case 2: {
        image->colorSpace = header.colorType == 0 ? PdfImage::ColorSpace::Gray : PdfImage::ColorSpace::Rgb;
        image->data = samples;
        const int components = header.colorType == 0 ? 1 : 3;
        if (transparency.size() >= components * 2) {
            // One colour is transparent: a colour-key mask on exactly that colour.
            const auto *t = reinterpret_cast<const unsigned char *>(transparency.constData());
            const int maxValue = (1 << header.depth) - 1;
            for (int c = 0; c < components; ++c) {
                const int value = std::min((t[2 * c] << 8) | t[2 * c + 1], maxValue);
                image->colorKey.push_back(value);
                image->colorKey.push_back(value);
            }
        }
        break;
    }
    case 3: {
        image->colorSpace = PdfImage::ColorSpace::Indexed;
        image->palette = palette;
        image->data = samples;
        const int entries = int(palette.size() / 3);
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
            image->colorKey = {clearIndex, clearIndex};
        } else if (clear + partial > 0) {
            auto mask = std::make_shared<PdfImage>();
            mask->colorSpace = PdfImage::ColorSpace::Gray;
            mask->width = image->width;
            mask->height = image->height;
            mask->bitsPerComponent = 8;
            mask->data = QByteArray(qsizetype(pixels), Qt::Uninitialized);
            auto *alpha = reinterpret_cast<unsigned char *>(mask->data.data());
            for (std::uint32_t y = 0; y < header.height; ++y) {
                const unsigned char *row = out + y * rowBytes;
                for (std::uint32_t x = 0; x < header.width; ++x) {
                    const auto index = qsizetype(readPixel(row, x, header.depth));
                    *alpha++ = index < transparency.size() ? static_cast<unsigned char>(transparency[index]) : 255;
                }
            }
            image->softMask = mask;
        }
        break;
    }
    case 4:
    case 6: {
        // Colour and alpha are interleaved; the alpha goes into a soft mask of the same depth
        // unless every pixel is opaque.
        const int components = header.colorType == 4 ? 1 : 3;
        const int sampleSize = header.depth / 8;
        image->colorSpace = components == 1 ? PdfImage::ColorSpace::Gray : PdfImage::ColorSpace::Rgb;
        QByteArray color(qsizetype(pixels * components * sampleSize), Qt::Uninitialized);
        QByteArray alpha(qsizetype(pixels * sampleSize), Qt::Uninitialized);
        auto *c = reinterpret_cast<unsigned char *>(color.data());
        auto *a = reinterpret_cast<unsigned char *>(alpha.data());
        const unsigned char *s = out;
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
        image->data = color;
        if (!opaque) {
            auto mask = std::make_shared<PdfImage>();
            mask->colorSpace = PdfImage::ColorSpace::Gray;
            mask->width = image->width;
            mask->height = image->height;
            mask->bitsPerComponent = header.depth;
            mask->data = alpha;
            image->softMask = mask;
        }
        break;
    }
    }
    return {image, {}};
}

} // namespace rq::exporting

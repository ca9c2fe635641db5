/*
 * Checks the image preparation used by PDF export: telling formats apart by their content,
 * decoding PNG into raw samples with a soft mask or colour key, passing JPEG through unchanged,
 * converting WebP, GIF and BMP to JPEG, and refusing broken input. Decoded PNG samples are read
 * back through sample and colorAt and compared pixel by pixel with Qt's own decoding of the same
 * fixture. This checks the packing of rows and sub-byte samples in PdfImage data as well as its
 * metadata.
 */
#include "tests/export/ExportTestSupport.h"
#include "ui/export/PdfImage.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace rq::exporting;
using rq::testing::fixture;

namespace {

// The sample of component `c` at (x, y), scaled to 0..255.
int sample(const PdfImage &image, int x, int y, int c)
{
    // Indexed and Gray images have one component per pixel and Rgb has three; any other colour
    // space is read here as one component.
    const int components = image.colorSpace == PdfImage::ColorSpace::Rgb ? 3 : 1;
    const int bits = image.bitsPerComponent;
    // Rows are padded to whole bytes: a 12-pixel Gray row at 4 bits takes (12*1*4+7)/8 = 6 bytes.
    const int rowBytes = (image.width * components * bits + 7) / 8;
    const auto *row = reinterpret_cast<const unsigned char *>(image.data.constData()) + y * rowBytes;
    const int index = x * components + c;
    if (bits == 16)
        return row[index * 2]; // the high byte
    if (bits == 8)
        return row[index];
    // Below 8 bits, samples are packed from the most significant bit. At 4 bits, index 3 starts at
    // bit 12, so byte 1 is shifted right by 8-4-4 = 0 and its low nibble is kept.
    const int bit = index * bits;
    const int value = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
    // Palette indices stay raw for the palette lookup; other samples are stretched to 0..255, so
    // at 4 bits 15 becomes 255 and 7 becomes 119.
    return image.colorSpace == PdfImage::ColorSpace::Indexed ? value : value * 255 / ((1 << bits) - 1);
}

QColor colorAt(const PdfImage &image, int x, int y)
{
    if (image.colorSpace == PdfImage::ColorSpace::Indexed) {
        const int i = sample(image, x, y, 0);
        // The palette holds three bytes per entry, in red, green, blue order.
        const auto *p = reinterpret_cast<const unsigned char *>(image.palette.constData()) + 3 * i;
        return QColor(p[0], p[1], p[2]);
    }
    if (image.colorSpace == PdfImage::ColorSpace::Gray) {
        const int g = sample(image, x, y, 0);
        return QColor(g, g, g);
    }
    return QColor(sample(image, x, y, 0), sample(image, x, y, 1), sample(image, x, y, 2));
}

} // namespace

TEST(PdfImage, KindsAreToldByTheirLeadingBytes)
{
    struct Case { const char *file; ImageKind kind; };
    for (const Case &c : {Case{"photo.jpg", ImageKind::Jpeg}, Case{"cmyk.jpg", ImageKind::Jpeg}, Case{"rgba.png", ImageKind::Png},
                          Case{"photo.webp", ImageKind::WebP}, Case{"photo.gif", ImageKind::Gif}, Case{"photo.bmp", ImageKind::Bmp},
                          Case{"photo.tif", ImageKind::Tiff}, Case{"photo.jp2", ImageKind::Jpeg2000}}) {
        // The kind comes from the bytes, not the file name, so cmyk.jpg must still report Jpeg.
        EXPECT_EQ(detectImageKind(fixture(QString::fromLatin1(c.file))), c.kind) << c.file;
    }
    // Text that matches no known signature gives Unknown.
    EXPECT_EQ(detectImageKind("plain text"), ImageKind::Unknown);
}

TEST(PdfImage, PngDecodesToItsOwnSamples)
{
    // softMask and maskBits describe the expected alpha mask; colorKey says whether a palette
    // entry is keyed out instead. The two palette fixtures show that each kind of palette
    // transparency picks one of the two.
    struct Case { const char *file; PdfImage::ColorSpace space; int bits; bool softMask; int maskBits; bool colorKey; };
    const Case cases[] = {
        {"rgba.png", PdfImage::ColorSpace::Rgb, 8, true, 8, false},
        {"opaque-rgba.png", PdfImage::ColorSpace::Rgb, 8, false, 0, false},
        {"rgb16.png", PdfImage::ColorSpace::Rgb, 16, false, 0, false},
        {"gray4.png", PdfImage::ColorSpace::Gray, 4, false, 0, false},
        {"interlaced.png", PdfImage::ColorSpace::Rgb, 8, false, 0, false},
        {"palette-key.png", PdfImage::ColorSpace::Indexed, 4, false, 0, true},
        {"palette-alpha.png", PdfImage::ColorSpace::Indexed, 4, true, 8, false},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = fixture(QString::fromLatin1(c.file));
        // decodePng is called directly, so every fixture here must come out as raw samples rather
        // than as a re-encoded stream.
        const PreparedImage prepared = decodePng(bytes);
        ASSERT_TRUE(prepared.image) << c.file << " " << prepared.error.toStdString();
        const PdfImage &image = *prepared.image;
        EXPECT_EQ(image.encoding, PdfImage::Encoding::Samples);
        EXPECT_EQ(image.colorSpace, c.space) << c.file;
        EXPECT_EQ(image.bitsPerComponent, c.bits) << c.file;
        EXPECT_EQ(bool(image.softMask), c.softMask) << c.file;
        EXPECT_EQ(!image.colorKey.empty(), c.colorKey) << c.file;
        if (image.softMask) {
            EXPECT_EQ(image.softMask->bitsPerComponent, c.maskBits) << c.file;
        }

        // Every pixel matches Qt's own reading of the file.
        const QImage reference = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(reference.width(), image.width);
        ASSERT_EQ(reference.height(), image.height);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const QColor expected = reference.pixelColor(x, y);
                if (expected.alpha() == 0)
                    continue; // a fully transparent pixel's colour is not defined
                const QColor actual = colorAt(image, x, y);
                // The tolerance of 1 absorbs rounding, as in 16-bit files, where sample keeps only
                // the high byte, and in rescaled low-bit samples.
                EXPECT_NEAR(actual.red(), expected.red(), 1) << c.file << " " << x << "," << y;
                EXPECT_NEAR(actual.green(), expected.green(), 1) << c.file << " " << x << "," << y;
                EXPECT_NEAR(actual.blue(), expected.blue(), 1) << c.file << " " << x << "," << y;
            }
        }
    }
}

TEST(PdfImage, PaletteTransparency)
{
    // One fully transparent entry: a colour key on that entry.
    PreparedImage key = decodePng(fixture(QStringLiteral("palette-key.png")));
    ASSERT_TRUE(key.image);
    // The key is read as a range of palette indices from 2 to 2, so only that one entry is
    // transparent.
    EXPECT_EQ(key.image->colorKey, (std::vector<int>{2, 2}));
    // A partly transparent entry: an 8-bit soft mask with each pixel's alpha.
    PreparedImage soft = decodePng(fixture(QStringLiteral("palette-alpha.png")));
    ASSERT_TRUE(soft.image && soft.image->softMask);
    const QByteArray &alpha = soft.image->softMask->data;
    // The mask has one byte per pixel: 32 bytes for the fixture's 32 pixels.
    ASSERT_EQ(alpha.size(), 8 * 4);
    // Alpha is looked up through each pixel's palette entry, so opaque, half-transparent and fully
    // transparent entries give 255, 128 and 0.
    EXPECT_EQ(static_cast<unsigned char>(alpha[0]), 255);
    EXPECT_EQ(static_cast<unsigned char>(alpha[2]), 128);
    EXPECT_EQ(static_cast<unsigned char>(alpha[4]), 0);
}

TEST(PdfImage, JpegIsKeptUnchanged)
{
    struct Case { const char *file; PdfImage::ColorSpace space; };
    for (const Case &c : {Case{"photo.jpg", PdfImage::ColorSpace::Rgb}, Case{"gray.jpg", PdfImage::ColorSpace::Gray},
                          Case{"cmyk.jpg", PdfImage::ColorSpace::Cmyk}}) {
        const QByteArray bytes = fixture(QString::fromLatin1(c.file));
        // preparePhoto is the general entry point. For JPEG input it keeps the original bytes as
        // the stream and reads the colour space and the 12 by 8 size from them.
        const PreparedImage prepared = preparePhoto(bytes);
        ASSERT_TRUE(prepared.image) << c.file;
        EXPECT_EQ(prepared.image->encoding, PdfImage::Encoding::Jpeg);
        EXPECT_EQ(prepared.image->colorSpace, c.space) << c.file;
        EXPECT_EQ(prepared.image->data, bytes);
        EXPECT_EQ(prepared.image->width, 12);
        EXPECT_EQ(prepared.image->height, 8);
    }
}

TEST(PdfImage, WebpGifAndBmpBecomeJpeg)
{
    for (const char *file : {"photo.webp", "photo.gif", "photo.bmp"}) {
        const PreparedImage prepared = preparePhoto(fixture(QString::fromLatin1(file)));
        ASSERT_TRUE(prepared.image) << file << " " << prepared.error.toStdString();
        EXPECT_EQ(prepared.image->encoding, PdfImage::Encoding::Jpeg) << file;
        // Checks the leading bytes of the new stream, not just the encoding it reports.
        EXPECT_TRUE(prepared.image->data.startsWith("\xFF\xD8\xFF")) << file;
        // These converted images get no soft mask.
        EXPECT_FALSE(prepared.image->softMask) << file;
        EXPECT_EQ(prepared.image->width, 12) << file;
    }
}

TEST(PdfImage, BrokenAndRefusedDataFailWithoutCrashing)
{
    const QByteArray png = fixture(QStringLiteral("rgba.png"));
    const QByteArray jpeg = fixture(QStringLiteral("photo.jpg"));
    QByteArray badCrc = png;
    // Flips one bit inside the first chunk after the PNG signature, so the chunk's stored checksum
    // no longer matches.
    badCrc[20] = char(badCrc[20] ^ 0x01);
    // TIFF and JPEG 2000 are recognised by detectImageKind yet refused here; the rest are
    // truncated, corrupt or too short to decode. The explicit length 16 keeps the embedded zero
    // bytes, where the plain C-string constructor would stop at the first one.
    const QByteArray cases[] = {fixture(QStringLiteral("photo.tif")), fixture(QStringLiteral("photo.jp2")), QByteArray("hello, not an image"),
                                QByteArray(), png.left(40), png.left(png.size() - 12), badCrc, jpeg.left(10), QByteArray("GIF89a\x01"),
                                QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16)};
    for (const QByteArray &bytes : cases) {
        const PreparedImage prepared = preparePhoto(bytes);
        // The inputs have no names, so a failing case is identified by its first 12 bytes in hex.
        EXPECT_FALSE(prepared.image) << bytes.left(12).toHex().toStdString();
        EXPECT_FALSE(prepared.error.isEmpty());
    }
    // Every cut of a PNG fails cleanly or decodes; none crashes.
    for (qsizetype cut = 0; cut < png.size(); ++cut)
        (void)preparePhoto(png.left(cut));
    // These prefixes only need to return. Their results go unchecked, since a long enough prefix
    // may still decode.
    for (qsizetype cut = 0; cut < jpeg.size(); ++cut)
        (void)preparePhoto(jpeg.left(cut));
}

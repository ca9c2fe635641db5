/*
 * Recognises a photo's format from its leading bytes and turns it into a PdfImage the writer can
 * embed. preparePhoto sends PNG to decodePng, decodes WebP, GIF and BMP with Qt and re-encodes
 * them as JPEG, and refuses TIFF and JPEG 2000. JPEG and unrecognised bytes go straight to
 * jpegImage. The re-encoded JPEGs also end in jpegImage, which walks the segments to the first
 * frame header and keeps the file bytes unchanged as the image data. A failure comes back as a
 * null image with a reason text.
 */
#include "ui/export/PdfImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace rq::exporting {

namespace {

// The length test comes first, so data shorter than at plus the prefix gives false instead of
// slicing past the end; the four-byte test at offset 8 needs at least 12 bytes.
bool startsWith(const QByteArray &bytes, qsizetype at, QByteArrayView prefix)
{
    return bytes.size() >= at + prefix.size() && QByteArrayView(bytes).sliced(at, prefix.size()) == prefix;
}

PreparedImage failure(const QString &reason)
{
    return {nullptr, reason};
}

// WebP, GIF and BMP go into the PDF as a baseline JPEG at quality 100; transparency is lost.
PreparedImage reencodeAsJpeg(const QByteArray &bytes, const char *format)
{
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, format);
    QImage picture = reader.read();
    if (picture.isNull())
        return failure(QStringLiteral("cannot decode the %1 image: %2").arg(QString::fromLatin1(format), reader.errorString()));
    // JPEG holds no alpha, so a picture with an alpha channel is flattened to 8-bit RGB before it
    // is written.
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(100);
    if (!writer.write(picture))
        return failure(QStringLiteral("cannot encode the image as JPEG: ") + writer.errorString());
    // Qt's output goes through the same frame-header check as a JPEG given directly, which fills
    // in its width, height and colour space.
    return jpegImage(jpeg);
}

} // namespace

ImageKind detectImageKind(const QByteArray &bytes)
{
    // Signatures holding zero bytes are given with explicit lengths, since a plain string literal
    // would stop at the first zero. The first two JPEG tests also require the identifier text at
    // offset 6, just after the segment length.
    if (startsWith(bytes, 0, "\xFF\xD8\xFF\xE0") && startsWith(bytes, 6, QByteArrayView("JFIF\0", 5)))
        return ImageKind::Jpeg;
    if (startsWith(bytes, 0, "\xFF\xD8\xFF\xE1") && startsWith(bytes, 6, QByteArrayView("Exif\0\0", 6)))
        return ImageKind::Jpeg;
    if (startsWith(bytes, 0, "\xFF\xD8\xFF\xDB") || startsWith(bytes, 0, "\xFF\xD8\xFF\xEE"))
        return ImageKind::Jpeg;
    if (startsWith(bytes, 0, "\x89PNG"))
        return ImageKind::Png;
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"))
        return ImageKind::WebP;
    if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a"))
        return ImageKind::Gif;
    // Any of these two-letter tags at the start counts as BMP, so all bytes beginning with one of
    // them go to Qt's BMP reader.
    for (const char *bmp : {"BM", "BA", "CI", "CP", "IC", "PT"}) {
        if (startsWith(bytes, 0, bmp))
            return ImageKind::Bmp;
    }
    if (startsWith(bytes, 0, QByteArrayView("II*\0", 4)) || startsWith(bytes, 0, QByteArrayView("MM\0*", 4)))
        return ImageKind::Tiff;
    if (startsWith(bytes, 0, QByteArrayView("\0\0\0\x0CjP  \r\n\x87\n", 12)) || startsWith(bytes, 0, "\xFF\x4F\xFF\x51"))
        return ImageKind::Jpeg2000;
    return ImageKind::Unknown;
}

PreparedImage preparePhoto(const QByteArray &bytes)
{
    switch (detectImageKind(bytes)) {
    case ImageKind::Png:
        return decodePng(bytes);
    case ImageKind::WebP:
        return reencodeAsJpeg(bytes, "webp");
    case ImageKind::Gif:
        return reencodeAsJpeg(bytes, "gif");
    case ImageKind::Bmp:
        return reencodeAsJpeg(bytes, "bmp");
    case ImageKind::Tiff:
        return failure(QStringLiteral("TIFF images are not supported"));
    case ImageKind::Jpeg2000:
        return failure(QStringLiteral("JPEG 2000 images are not supported"));
    // JPEG and unknown bytes share the last step, so a JPEG missed by the signature tests is still
    // accepted if its segments parse; anything without the start-of-image bytes is refused there.
    case ImageKind::Jpeg:
    case ImageKind::Unknown:
        break;
    }
    return jpegImage(bytes);
}

PreparedImage jpegImage(const QByteArray &bytes)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return failure(QStringLiteral("invalid JPEG data: no start of image"));
    qsizetype at = 2;
    // Each step needs four bytes, the marker and a two-byte length; data that ends first falls
    // through to the no-frame-header failure.
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF)
            return failure(QStringLiteral("invalid JPEG data: broken marker"));
        const unsigned char marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Start of image, the restart markers and 0x01 carry no length field, so only their two
        // bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            break; // end of image or scan data before any frame header
        // The big-endian length counts its own two bytes but not the marker, so the next segment
        // starts at at + 2 + length.
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        if (length < 2)
            return failure(QStringLiteral("invalid JPEG data: bad segment length"));
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The fields read below reach at + 9, so the segment must be at least 8 bytes and lie
            // inside the data: with length 17 at offset 20, the data needs at least 39 bytes.
            if (at + 2 + length > bytes.size() || length < 8)
                return failure(QStringLiteral("invalid JPEG data: truncated frame header"));
            auto image = std::make_shared<PdfImage>();
            image->encoding = PdfImage::Encoding::Jpeg;
            // After the length come the precision, then height and width as big-endian pairs, then
            // the component count.
            image->bitsPerComponent = byte(at + 4);
            image->height = (byte(at + 5) << 8) | byte(at + 6);
            image->width = (byte(at + 7) << 8) | byte(at + 8);
            const int components = byte(at + 9);
            if (image->width <= 0 || image->height <= 0 || image->bitsPerComponent != 8)
                return failure(QStringLiteral("unsupported JPEG frame"));
            if (components == 1)
                image->colorSpace = PdfImage::ColorSpace::Gray;
            else if (components == 3)
                image->colorSpace = PdfImage::ColorSpace::Rgb;
            else if (components == 4)
                image->colorSpace = PdfImage::ColorSpace::Cmyk;
            else
                return failure(QStringLiteral("unsupported JPEG with %1 components").arg(components));
            image->data = bytes;
            return {image, {}};
        }
        at += 2 + length;
    }
    return failure(QStringLiteral("invalid JPEG data: no frame header"));
}

} // namespace rq::exporting

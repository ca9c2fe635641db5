#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace rq::exporting {

// A picture ready to be embedded: either a JPEG file kept as it is, or uncompressed samples.
struct PdfImage
{
    enum class Encoding { Jpeg, Samples };
    enum class ColorSpace { Gray, Rgb, Cmyk, Indexed };

    Encoding encoding = Encoding::Samples;
    ColorSpace colorSpace = ColorSpace::Rgb;
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    QByteArray data;         // the JPEG file, or rows of samples padded to whole bytes
    QByteArray palette;      // RGB triples of an indexed picture
    std::vector<int> colorKey; // colour-key mask: a low and high value per component
    std::shared_ptr<const PdfImage> softMask; // a grey picture of the same size
};

// The outcome of preparing a photo: a picture, or the reason it cannot be placed.
struct PreparedImage
{
    std::shared_ptr<const PdfImage> image;
    QString error;
};

// The kind of picture the leading bytes tell.
enum class ImageKind { Jpeg, Png, WebP, Gif, Bmp, Tiff, Jpeg2000, Unknown };
ImageKind detectImageKind(const QByteArray &bytes);

// Turns decoded photo bytes into a picture to embed: JPEG unchanged, PNG decoded to its own samples
// with its transparency, WebP, GIF and BMP re-encoded as JPEG, TIFF and JPEG 2000 refused; bytes of
// no known kind are taken as JPEG.
PreparedImage preparePhoto(const QByteArray &bytes);

// Reads a JPEG's frame header; an error text when there is none.
PreparedImage jpegImage(const QByteArray &bytes);

// Decodes a PNG with its checksums verified (see PngDecoder.cpp).
PreparedImage decodePng(const QByteArray &bytes);

} // namespace rq::exporting

// Build-time tool: renders the logo drawing to the 1080 x 1080 logo image, the six icon sizes and the
// Windows icon group file.
//
// usage: rq_render_logo <logo.svg> <output folder>
// Writes logo.png, icon-<size>.png for 32, 16, 24, 48, 64, 128 and 256, icon-128@2x.png, reelquill.ico and
// icon-32.rgba, the 32 x 32 icon's straight RGBA pixels.

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

QImage render(QSvgRenderer &renderer, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void append16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void append32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// An icon group file whose images are PNG files, in the order given.
QByteArray iconFile(const QList<QPair<int, QByteArray>> &images)
{
    QByteArray out;
    append16(out, 0);
    append16(out, 1);
    append16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto &[side, data] : images) {
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(0)); // palette colours
        out.append(char(0));
        append16(out, 1);  // planes
        append16(out, 32); // bits per pixel
        append32(out, quint32(data.size()));
        append32(out, offset);
        offset += quint32(data.size());
    }
    for (const auto &image : images)
        out += image.second;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: rq_render_logo <logo.svg> <output folder>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rq_render_logo: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());

    bool ok = write(out.filePath(QStringLiteral("logo.png")), png(render(renderer, 1080)));
    QList<QPair<int, QByteArray>> group;
    for (int side : {32, 16, 24, 48, 64, 256}) {
        const QImage pixels = render(renderer, side);
        const QByteArray image = png(pixels);
        if (side == 32) // the window icon's pixels as the context carries them, so start-up decodes nothing
            ok = ok && write(out.filePath(QStringLiteral("icon-32.rgba")),
                             QByteArray(reinterpret_cast<const char *>(pixels.constBits()), int(pixels.sizeInBytes())));
        ok = ok && write(out.filePath(QStringLiteral("icon-%1.png").arg(side)), image);
        group.append({side, image});
    }
    ok = ok && write(out.filePath(QStringLiteral("icon-128.png")), png(render(renderer, 128)));
    ok = ok && write(out.filePath(QStringLiteral("icon-128@2x.png")), png(render(renderer, 256)));
    ok = ok && write(out.filePath(QStringLiteral("reelquill.ico")), iconFile(group));
    if (!ok) {
        std::fprintf(stderr, "rq_render_logo: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}

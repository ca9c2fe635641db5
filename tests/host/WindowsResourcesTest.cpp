/*
 * Checks the Windows resources the build generates. The icon file is parsed by hand from its
 * little-endian ICO header and directory. Where the MinGW cross resource compiler is installed,
 * the resource script is compiled and the resulting .res is searched for its version strings,
 * manifest and PNG data.
 */
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const QString generated = QStringLiteral(RQ_BINARY_DIR "/host/context/generated");
const QString windowsSources = QStringLiteral(RQ_SOURCE_DIR "/host/windows");

// Reads a little-endian 16-bit field at byte offset at, as ICO headers store them; u32 does the
// same for 32-bit fields.
quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

} // namespace

TEST(WindowsResources, IconGroupHoldsSixPngImagesInOrder)
{
    QFile file(generated + QStringLiteral("/reelquill.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // A 6-byte header and six 16-byte directory entries must fit before any field is read.
    ASSERT_GE(ico.size(), 6 + 6 * 16);
    // The header fields are reserved 0, type 1 for icons, then the image count.
    EXPECT_EQ(u16(ico, 0), 0);
    EXPECT_EQ(u16(ico, 2), 1);
    ASSERT_EQ(u16(ico, 4), 6);
    const int sides[] = {32, 16, 24, 48, 64, 256};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(sides[i]);
        const int entry = 6 + i * 16;
        // Width and height are single bytes, so a side of 256 is stored as 0.
        EXPECT_EQ(uchar(ico[entry]), sides[i] == 256 ? 0 : sides[i]);
        EXPECT_EQ(uchar(ico[entry + 1]), sides[i] == 256 ? 0 : sides[i]);
        EXPECT_EQ(uchar(ico[entry + 2]), 0);
        EXPECT_EQ(u16(ico, entry + 4), 1);
        EXPECT_EQ(u16(ico, entry + 6), 32);
        // Each image is cut out by its byte size at +8 and its file offset at +12.
        const QByteArray image = ico.mid(u32(ico, entry + 12), u32(ico, entry + 8));
        ASSERT_TRUE(image.startsWith("\x89PNG"));
        const QImage decoded = QImage::fromData(image, "PNG");
        EXPECT_EQ(decoded.size(), QSize(sides[i], sides[i]));
        EXPECT_TRUE(decoded.hasAlphaChannel());
    }
}

TEST(WindowsResources, ResourceScriptCompiles)
{
    const QString windres = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    // Skipped rather than failed where the cross compiler is absent.
    if (windres.isEmpty())
        GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
    QTemporaryDir out;
    QProcess process;
    process.start(windres, {QStringLiteral("-I"), generated, QStringLiteral("-I"), windowsSources,
                            QStringLiteral("-i"), windowsSources + QStringLiteral("/reelquill.rc"),
                            QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"),
                            out.filePath(QStringLiteral("reelquill.res"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QFile res(out.filePath(QStringLiteral("reelquill.res")));
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    const QByteArray compiled = res.readAll();
    // Strings in a compiled resource are UTF-16, so each needle is turned into its QString's raw
    // UTF-16 units before searching.
    const auto utf16 = [](const char *text) {
        const QString s = QString::fromLatin1(text);
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
    for (const char *text : {"000004b0", "CompanyName", "Quorvex DEV", "FileDescription", "ProductVersion", "1.0.2"})
        EXPECT_TRUE(compiled.contains(utf16(text))) << text;
    EXPECT_TRUE(compiled.contains("Microsoft.Windows.Common-Controls"));
    EXPECT_TRUE(compiled.contains("\x89PNG"));
}

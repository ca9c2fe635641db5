#pragma once

// A large project as people keep them: 200 characters, photographed locations and props, a mood
// board and a few attached documents, about 100 MB of JSON in all. The media are many data URLs of
// everyday sizes (photos of 0.2 to 2 MB, documents up to 20 MB); the photos are real JPEGs, so the
// views that show them decode real pictures.

#include "BenchImages.h"

#include "ui/core/Base64.h"
#include "ui/core/Value.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectRecord.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace rq::bench {

struct LargeProjectFixture
{
    core::Value record;     // the project record, as the store holds it
    QByteArray file;         // its project file
    std::size_t jsonSize = 0; // bytes of the file's JSON entry
};

// A noise JPEG of about `bytes` bytes: noise hardly compresses, so the size follows the pixel count.
inline QByteArray photoOfSize(std::size_t bytes, quint32 seed)
{
    const double pixels = double(bytes) / 0.67; // noise at quality 80 takes about 0.67 bytes a pixel
    const int width = int(std::sqrt(pixels * 4.0 / 3.0));
    return noiseJpeg(width, std::max(1, int(pixels / width)), seed);
}

// Document bytes (a PDF's compressed streams look like this to any compressor).
inline QByteArray documentOfSize(std::size_t bytes, std::uint64_t seed)
{
    QByteArray out(qsizetype(bytes), Qt::Uninitialized);
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qsizetype i = 0; i + 8 <= out.size(); i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(out.data() + i, &x, 8);
    }
    std::memcpy(out.data(), "%PDF-1.4\n", 9);
    return out;
}

inline core::Value buildLargeProject()
{
    using core::Value;
    // A handful of distinct photos, reused: every data URL in the record is still its own string.
    const std::size_t photoSizes[] = {200'000, 350'000, 600'000, 900'000, 1'400'000, 2'000'000};
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < std::size(photoSizes); ++i)
        photos.push_back(core::makeDataUrl("image/jpeg", photoOfSize(photoSizes[i], quint32(i + 1))));
    auto photo = [&](std::size_t i) { return Value(photos[i % photos.size()]); };

    core::Array characters;
    for (int i = 0; i < 200; ++i) {
        Value c = project::newCharacter(QString::number(1'700'000'000'000LL + i))
                      .with("name", Value(QStringLiteral("Character %1").arg(i)))
                      .with("role", Value(QStringLiteral("Role %1").arg(i % 7)));
        if (i % 5 == 0)
            c = c.with("photoDataUrl", photo(std::size_t(i / 5) % 4)); // portraits of 0.2 to 0.9 MB
        characters.push_back(std::move(c));
    }
    core::Array locations;
    for (int i = 0; i < 14; ++i)
        locations.push_back(project::newLocation(QString::number(1'710'000'000'000LL + i))
                                .with("name", Value(QStringLiteral("Location %1").arg(i)))
                                .with("photoDataUrl", photo(std::size_t(2 + i % 4))));
    core::Array props;
    for (int i = 0; i < 16; ++i)
        props.push_back(project::newPropItem(QString::number(1'720'000'000'000LL + i))
                            .with("name", Value(QStringLiteral("Prop %1").arg(i)))
                            .with("photoDataUrl", photo(std::size_t(i % 3))));
    core::Array moodboard;
    for (int i = 0; i < 14; ++i)
        moodboard.push_back(Value::object({{"id", QString::number(1'730'000'000'000LL + i)},
                                           {"url", photo(std::size_t(1 + i % 5))},
                                           {"caption", "Inspiration"}}));
    core::Array documents;
    const std::size_t documentSizes[] = {15'000'000, 4'000'000, 1'500'000, 500'000};
    for (std::size_t i = 0; i < std::size(documentSizes); ++i)
        documents.push_back(project::newProjectDocument(
                                QString::number(1'740'000'000'000LL + qint64(i)), QStringLiteral("doc%1.pdf").arg(i),
                                QStringLiteral("application/pdf"), double(documentSizes[i]), QString())
                                .with("url", Value(core::makeDataUrl("application/pdf",
                                                                     documentOfSize(documentSizes[i], i + 1)))));
    return project::blankProjectData()
        .with("characters", Value(std::move(characters)))
        .with("locations", Value(std::move(locations)))
        .with("props", Value(std::move(props)))
        .with("moodboard", Value(std::move(moodboard)))
        .with("documents", Value(std::move(documents)));
}

// Built once per process. Every buffer used to build it is given back to the system afterwards, so
// a memory figure taken later starts from a quiet heap.
inline const LargeProjectFixture &largeProjectFixture()
{
    static const LargeProjectFixture fixture = [] {
        LargeProjectFixture f;
        f.record = buildLargeProject();
        f.file = project::encodeProjectFile(f.record);
        f.jsonSize = std::size_t(qFromLittleEndian<std::uint32_t>(f.file.constData() + 22));
        malloc_trim(0);
        return f;
    }();
    return fixture;
}

// Writes the fixture's file under `dir` and returns its path. The file is on the disk when this
// returns, as a project saved some time ago is: an open measured next does not share the disk with
// the write-back of 78 MB.
inline QString writeLargeProjectFile(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("large.reelquill"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(largeProjectFixture().file);
        out.flush();
        ::fsync(out.handle());
    }
    return path;
}

} // namespace rq::bench

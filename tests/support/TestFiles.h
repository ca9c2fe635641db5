#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

namespace rq::testing {

// Writes `bytes` to the file at `path` whole, replacing what was there; false when it could not.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// Writes `bytes` to the file `name` in `dir` and answers its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

} // namespace rq::testing

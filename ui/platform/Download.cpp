/*
 * Turns a page's data-URL download into a new file in the download folder. The folder override is
 * shared state behind a mutex, so the folder can be set and read from any thread. downloadDataUrl
 * parses the URL, makes the folder and sanitises the name with safeDownloadName. It then tries
 * numbered names until one can be created new.
 */
#include "ui/platform/Download.h"

#include "ui/core/Base64.h"
#include "ui/platform/HostError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace rq::platform {

namespace {

QMutex folderLock;
QString folderOverride;

bool isForbidden(QChar c)
{
    // What Windows refuses in a file name, and the separators of every system.
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

} // namespace

QString safeDownloadName(const QString &suggestedName)
{
    QString name = suggestedName;
    // Keeps only what follows the last separator of either kind, e.g. "a/b\\c.pdf" gives "c.pdf".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    for (QChar &c : name) {
        if (isForbidden(c))
            c = QLatin1Char('_');
    }
    // Leading dots would hide the file or name a folder; trailing dots and blanks vanish on Windows.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // A name made only of dots and blanks, e.g. "...", is stripped to nothing and falls back to
    // "download".
    if (name.isEmpty())
        name = QStringLiteral("download");
    return name;
}

void setDownloadFolder(const QString &folder)
{
    QMutexLocker lock(&folderLock);
    folderOverride = folder;
}

QString downloadFolder()
{
    {
        // The lock covers only the override check, so the standard-path lookup runs outside it.
        QMutexLocker lock(&folderLock);
        if (!folderOverride.isEmpty())
            return folderOverride;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString downloadDataUrl(std::string_view url, const QString &suggestedName)
{
    std::optional<core::DataUrlParts> parts = core::parseDataUrl(url);
    if (!parts)
        throw HostError(QStringLiteral("the document's data is not a Base64 data URL"));

    const QString folder = downloadFolder();
    if (!QDir().mkpath(folder))
        throw HostError(QStringLiteral("cannot create the folder ") + folder);

    const QString name = safeDownloadName(suggestedName);
    const QFileInfo info(name);
    // For "report.pdf" the stem is "report" and the suffix ".pdf", giving "report (1).pdf"; for
    // "a.tar.gz" the stem is "a.tar" and the suffix ".gz", giving "a.tar (1).gz".
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
                               ? QString()
                               : QStringLiteral(".") + info.suffix();
    const QDir dir(folder);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString candidate = attempt == 0 ? name : stem + QStringLiteral(" (%1)").arg(attempt) + suffix;
        const QString path = dir.filePath(candidate);
        QFile file(path);
        // NewOnly creates the file or fails when it exists, in one step: nothing is ever replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An open that fails while the path exists means the name is taken, so the next number
            // is tried; any other failure ends the download.
            if (QFileInfo::exists(path))
                continue;
            throw HostError(file.errorString());
        }
        const qint64 written = file.write(parts->bytes);
        if (written != parts->bytes.size() || !file.flush()) {
            const QString reason = file.errorString();
            file.close();
            // A short write or a failed flush removes the partial file before throwing, so no
            // truncated download stays behind.
            file.remove();
            throw HostError(reason);
        }
        file.close();
        return path;
    }
    // Reached only when all 10000 names exist, from the plain one up to " (9999)".
    throw HostError(QStringLiteral("no free file name for ") + name);
}

} // namespace rq::platform

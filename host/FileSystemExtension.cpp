#include "host/FileSystemExtension.h"

#include "ui/core/LargePageBuffers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <variant>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rq::host {

namespace {

// A project file cannot hold 4 GiB or more, and nothing else the interface reads whole needs to.
constexpr qint64 largestReadableFile = qint64(4) * 1024 * 1024 * 1024;

enum class Operation { ReadBytes, ReadText, WriteBytes, WriteText, Exists };

std::optional<Operation> operationNamed(const QString &name)
{
    if (name == QLatin1String("readFileBytes"))
        return Operation::ReadBytes;
    if (name == QLatin1String("readFileText"))
        return Operation::ReadText;
    if (name == QLatin1String("writeFileBytes"))
        return Operation::WriteBytes;
    if (name == QLatin1String("writeFileText"))
        return Operation::WriteText;
    if (name == QLatin1String("pathExists"))
        return Operation::Exists;
    return std::nullopt;
}

platform::BridgeAnswer openFailure(const QString &path, const QString &reason)
{
    return platform::BridgeAnswer::fromError(QStringLiteral("failed to open file at path: ") + path +
                                             QStringLiteral(" with error: ") + reason);
}

platform::BridgeAnswer readFailure(const QString &path, const QString &reason)
{
    return platform::BridgeAnswer::fromError(QStringLiteral("failed to read file at path: ") + path +
                                             QStringLiteral(" with error: ") + reason);
}

// Opens `path` for reading only when it is a regular file, after following links. A FIFO, a device
// or a socket is refused without waiting for it: the open itself does not block, and the kind is
// taken from what was opened, so a file swapped for something else in between is refused too.
// Yields the open file and the size it had when opened, or the refusal.
std::variant<std::pair<std::unique_ptr<QFile>, qint64>, QString> openRegularFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return reason;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? QStringLiteral("is a directory") : QStringLiteral("not a regular file");
    }
    // Regular files never block; the rest of the read goes the ordinary way.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file->errorString();
    }
    return std::make_pair(std::move(file), qint64(status.st_size));
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return info.isDir() ? QStringLiteral("is a directory") : QStringLiteral("not a regular file");
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return file->errorString();
    const qint64 size = file->size();
    return std::make_pair(std::move(file), size);
#endif
}

// The file is replaced as a whole: the bytes go to a temporary file that takes the file's place only
// when every byte is written, so a failure or a crash leaves the old file untouched.
platform::BridgeAnswer writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::BridgeAnswer::fromError(QStringLiteral("failed to write file at path: ") + path +
                                                 QStringLiteral(" with error: ") + file.errorString());
    return platform::BridgeAnswer::fromJson(core::Value(nullptr));
}

platform::BridgeAnswer runOperation(Operation operation, const QString &path, const QByteArray &bytes)
{
    switch (operation) {
    case Operation::ReadBytes:
    case Operation::ReadText: // answered as bytes too; the interface decodes them as UTF-8
        return readWholeFile(path);
    case Operation::WriteBytes:
    case Operation::WriteText:
        return writeFile(path, bytes);
    case Operation::Exists:
        return platform::BridgeAnswer::fromJson(core::Value(QFileInfo::exists(path)));
    }
    return platform::BridgeAnswer::fromError(QStringLiteral("unknown file operation"));
}

// Every request gets an answer: a failure inside the work, running out of memory included, becomes
// the request's error instead of ending the worker without one.
template<typename Work>
platform::BridgeAnswer answerOrFailure(const QString &path, Work work)
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        return platform::BridgeAnswer::fromError(QStringLiteral("not enough memory for the file at path: ") + path);
    } catch (const std::exception &error) {
        return platform::BridgeAnswer::fromError(QStringLiteral("failed to handle file at path: ") + path +
                                                 QStringLiteral(" with error: ") + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

namespace {

// Read in pieces of this size: the buffer is filled by the system, a piece at a time.
constexpr qint64 readPiece = qint64(1) << 20;

// What the read compares before and after: a file written, grown or cut meanwhile differs in its
// size or in its times of modification and change.
struct FileStamp
{
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

std::optional<FileStamp> stampOf(QFile &file)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::fstat(file.handle(), &status) != 0)
        return std::nullopt;
    auto nanoseconds = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
#else
    const QFileInfo info(file.fileName());
    return FileStamp{file.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000,
                     info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000};
#endif
}

// A file written a moment ago may still be being written: its times of modification are those of
// the system's clock tick (a few milliseconds) in which a write began, and a write that began
// before the read shows in no stamp taken during it. A file is read only once it has been left
// alone this long.
constexpr qint64 quietNanoseconds = 20'000'000;

bool changedMomentsAgo(const FileStamp &stamp)
{
    // The clock in nanoseconds, as the stamps are: in whole milliseconds, a file changed 20 ms ago
    // could look a fraction of a millisecond younger than that.
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const qint64 age = now - std::max(stamp.modified, stamp.changed);
    // A time ahead of the clock (a file from a machine whose clock runs ahead) tells nothing.
    return age >= 0 && age < quietNanoseconds;
}

struct Attempt
{
    std::optional<platform::BridgeAnswer> failure; // the file could not be opened or read
    QByteArray bytes;
    bool unchanged = false; // the bytes are the file's as it stood, not a mix of two versions
};

// Reads the file once into memory of the program's own: nothing of the file stays mapped, so
// another program may cut or rewrite it at any moment without harm to this one, and nothing holds
// that program up. The bytes are right only when the file did not change while they were read.
Attempt readOnce(const QString &path, const ReadPieceHook &afterPiece)
{
    auto opened = openRegularFile(path);
    if (const QString *refusal = std::get_if<QString>(&opened))
        return {openFailure(path, *refusal), {}, false};
    auto &[file, openedSize] = std::get<0>(opened);
    const std::optional<FileStamp> before = stampOf(*file);
    if (before && changedMomentsAgo(*before))
        return {std::nullopt, {}, false}; // read again once it has been left alone
    const qint64 size = before ? before->size : openedSize;
    if (size >= largestReadableFile)
        return {readFailure(path, QStringLiteral("the file is %1 bytes; files of 4 GiB or more cannot be read").arg(size)),
                {}, false};

    QByteArray bytes(size, Qt::Uninitialized);
    // Fresh memory for a large file comes in large pages: far fewer page faults while it is filled.
    core::prepareLargeBuffer(bytes.data(), std::size_t(size));
    qint64 filled = 0;
    while (filled < size) {
        const qint64 got = file->read(bytes.data() + filled, std::min(readPiece, size - filled));
        if (got < 0)
            return {readFailure(path, file->errorString()), {}, false};
        if (got == 0)
            break; // cut short since it was opened
        filled += got;
        if (afterPiece)
            afterPiece();
    }
    char beyond = 0;
    const bool grew = filled == size && file->read(&beyond, 1) > 0;
    const std::optional<FileStamp> after = stampOf(*file);
    const bool unchanged = before && after && *before == *after && filled == size && !grew;
    return {std::nullopt, std::move(bytes), unchanged};
}

} // namespace

// A file that changes while it is read, or that was changed a moment before, is read again once it
// has been left alone for a while; when it keeps changing, the read fails rather than yield bytes of
// two versions.
platform::BridgeAnswer readWholeFile(const QString &path, const ReadPieceHook &afterPiece)
{
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Attempt read = readOnce(path, afterPiece);
        if (read.failure)
            return std::move(*read.failure);
        if (read.unchanged)
            return platform::BridgeAnswer::fromBytes(std::move(read.bytes));
        read.bytes = QByteArray();
        if (attempt + 1 < attempts)
            QThread::usleep(unsigned(quietNanoseconds / 1000));
    }
    return readFailure(path, QStringLiteral("the file changed while it was read; another program may be writing it"));
}

FileSystemExtension::FileSystemExtension()
{
    m_pool.setMaxThreadCount(4);
}

FileSystemExtension::~FileSystemExtension()
{
    m_pool.waitForDone();
}

bool FileSystemExtension::run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
                              const Responder &respond)
{
    const std::optional<Operation> operation = operationNamed(operationOf(request.command));
    if (!operation)
        return false;
    const context::CapabilitySet *capabilities = environment().capabilities;
    const context::PickedPathGrants *picked = environment().pickedPaths;
    const QString path = request.arguments["path"].toQString();
    QByteArray bytes = *operation == Operation::WriteText ? request.arguments["contents"].toQString().toUtf8()
                                                          : request.body;

    // The answer travels through the responder; the future is not needed.
    (void)QtConcurrent::run(&m_pool, [=, bytes = std::move(bytes)] {
        const auto checked = capabilities->checkPath(path, grants, *picked);
        if (!checked.passed()) {
            respond.error(checked.refusal);
            return;
        }
        respond(answerOrFailure(path, [&] { return runOperation(*operation, *checked.value, bytes); }));
    });
    return true;
}

} // namespace rq::host

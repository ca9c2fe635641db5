#include "host/FileSystemExtension.h"

#include "ui/core/LargePages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <variant>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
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

#ifdef Q_OS_LINUX
// Below this a file is copied: a copy is as quick, and holds the file for no time at all.
constexpr qint64 smallestLentFile = qint64(8) * 1024 * 1024;

// A large file's pages, mapped read-only, under a read lease on the file.
class LeasedMapping
{
public:
    LeasedMapping(int fd, const void *pages, std::size_t size) : m_fd(fd), m_pages(pages), m_size(size) {}
    ~LeasedMapping()
    {
        ::munmap(const_cast<void *>(m_pages), m_size);
        ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
        ::close(m_fd);
    }
    LeasedMapping(const LeasedMapping &) = delete;
    LeasedMapping &operator=(const LeasedMapping &) = delete;

    QByteArray bytes() const { return QByteArray::fromRawData(static_cast<const char *>(m_pages), qsizetype(m_size)); }

private:
    int m_fd;
    const void *m_pages;
    std::size_t m_size;
};

// Disks of this machine, whose files change only through this system: a lease here holds off every
// writer. Files elsewhere (network shares, user-space file systems) may change under a mapping.
bool onLocalDisk(int fd)
{
    struct statfs disk = {};
    if (::fstatfs(fd, &disk) != 0)
        return false;
    switch (static_cast<unsigned long>(disk.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // XFS
    case 0x9123683E: // Btrfs
    case 0xF2F52010: // F2FS
    case 0x01021994: // tmpfs
        return true;
    default:
        return false;
    }
}

// Whether every page of the mapping is in memory: a page that could not be read from the disk is
// not, and touching it later would end the program instead of failing the read.
bool allPagesPresent(const void *pages, std::size_t size)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((size + page - 1) / page);
    if (::mincore(const_cast<void *>(pages), size, present.data()) != 0)
        return false;
    return std::all_of(present.begin(), present.end(), [](unsigned char p) { return (p & 1) != 0; });
}

// Lends a large file's own pages instead of copying them into fresh memory, which on a 78 MB
// project costs more than the rest of the read. The pages must stay readable while they are lent:
// a read lease makes anyone who truncates the file or opens it for writing wait until the lease is
// given back, when the mapping goes. The lease is only taken when nobody has the file open for
// writing; when it or the mapping is refused (a file of another user, a file system without
// leases, a file not on a local disk, a page that cannot be read), nullptr, and the file is copied
// as usual. The size is the one the file had when opened, or less if it has shrunk since.
std::shared_ptr<const LeasedMapping> lendFilePages(int openFd, qint64 openedSize)
{
    if (openedSize < smallestLentFile || !onLocalDisk(openFd))
        return nullptr;
    const int fd = ::fcntl(openFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // A broken lease is announced by a signal; SIGURG is ignored unless asked for, and with no
    // owner none is sent at all. The lease is given back soon in any case.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETOWN, 0);
    struct stat status = {};
    void *pages = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &status) == 0) {
        size = std::size_t(std::min<qint64>(openedSize, qint64(status.st_size)));
        if (qint64(size) >= smallestLentFile)
            pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    if (pages == MAP_FAILED) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
        return nullptr;
    }
    auto lent = std::make_shared<const LeasedMapping>(fd, pages, size);
    return allPagesPresent(pages, size) ? lent : nullptr;
}
#endif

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

platform::BridgeAnswer runOperation(Operation operation, const QString &path, const QByteArray &bytes, bool mayLend)
{
    switch (operation) {
    case Operation::ReadBytes:
        return readWholeFile(path, false, mayLend);
    case Operation::ReadText:
        return readWholeFile(path, true);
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

// Reads the whole file, but never more than the size it had when it was opened: a file that grows
// while it is read is cut at that size, one that shrinks ends where it ends.
platform::BridgeAnswer readWholeFile(const QString &path, bool asText, bool mayLend)
{
    auto opened = openRegularFile(path);
    if (const QString *refusal = std::get_if<QString>(&opened))
        return openFailure(path, *refusal);
    auto &[file, size] = std::get<0>(opened);
    if (size >= largestReadableFile)
        return readFailure(path, QStringLiteral("the file is %1 bytes; files of 4 GiB or more cannot be read")
                                     .arg(size));
#ifdef Q_OS_LINUX
    if (!asText && mayLend) {
        if (auto lent = lendFilePages(file->handle(), size)) {
            QByteArray bytes = lent->bytes();
            return platform::BridgeAnswer::fromLentBytes(std::move(bytes), std::move(lent));
        }
    }
#endif
    QByteArray bytes(size, Qt::Uninitialized);
    // Fresh memory for a large file comes in large pages: far fewer page faults while it is filled.
    core::prepareLargeBuffer(bytes.data(), std::size_t(size));
    qint64 filled = 0;
    while (filled < size) {
        const qint64 got = file->read(bytes.data() + filled, size - filled);
        if (got < 0)
            return readFailure(path, file->errorString());
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    if (asText)
        return platform::BridgeAnswer::fromJson(core::Value(QString::fromUtf8(bytes)));
    return platform::BridgeAnswer::fromBytes(std::move(bytes));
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
    const bool mayLend = request.arguments["lend"].toBool();
    QByteArray bytes = *operation == Operation::WriteText ? request.arguments["contents"].toQString().toUtf8()
                                                          : request.body;

    // The answer travels through the responder; the future is not needed.
    (void)QtConcurrent::run(&m_pool, [=, bytes = std::move(bytes)] {
        const auto checked = capabilities->checkPath(path, grants, *picked);
        if (!checked.passed()) {
            respond.error(checked.refusal);
            return;
        }
        respond(answerOrFailure(path, [&] { return runOperation(*operation, *checked.value, bytes, mayLend); }));
    });
    return true;
}

} // namespace rq::host

/*
 * Runs the interface's platform operations end to end through the fixture's bridge: file reads and
 * writes, path checks, refused commands, links, window commands, message boxes and file dialogs.
 * Coroutine helpers start host tasks and write their results or HostError text into locals. Tests
 * wait on those locals with FakeHost::waitUntil while events are processed, and answer dialogs by
 * finding them among the top-level widgets and clicking or accepting them. Files live in a
 * per-test temporary directory. Several file tests use POSIX calls (FIFOs, symbolic links,
 * resource limits, /proc) to set up their cases.
 */
#include "tests/host/BridgeFixture.h"

#include "host/DragRegionFilter.h"
#include "tests/support/OpenWatch.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/platform/ShownText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rq;
using rq::testing::BridgeFixture;

namespace {

// Adds a temporary directory to the fixture. It is created and removed with each test object.
class Bridge : public BridgeFixture
{
protected:
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Reads a file with QFile directly, bypassing the bridge. A file that cannot be opened yields
    // the text "<missing>", so comparisons against expected contents fail visibly.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

core::Value pathArgs(const QString &path)
{
    return core::Value::object({{"path", path}});
}

// Only HostError is caught, and its message is stored. done is set after a normal finish or a
// caught HostError. Any other exception leaves it false, and the caller's wait then times out.
QCoro::Task<> recordFailure(QCoro::Task<> task, QString *failure, bool *done)
{
    try {
        co_await std::move(task);
    } catch (const platform::HostError &error) {
        *failure = error.message();
    }
    *done = true;
}

// Drops a task's value so that tasks returning data fit recordFailure's Task<> parameter.
template<typename T>
QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Runs a host operation to its end; the error text when it failed. (QCoro::waitFor never returns
// from a task that throws.)
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    QString failure;
    bool done = false;
    // Kept in a named local so the running task object lives until the wait below returns.
    QCoro::Task<> running = [&] {
        if constexpr (std::is_void_v<T>)
            return recordFailure(std::move(task), &failure, &done);
        else
            return recordFailure(discardResult(std::move(task)), &failure, &done);
    }();
    // An empty result means the operation succeeded. A task that never finishes shows up as this
    // expectation failing.
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return done; }));
    return failure;
}

// Polls the top-level widgets until a visible one of type T appears. If several are visible, the
// last in the list is taken. found stays nullptr if the wait gives up, so callers assert on it.
template<typename T>
T *waitForTopLevel()
{
    T *found = nullptr;
    rq::testing::FakeHost::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                found = t;
        }
        return found != nullptr;
    });
    return found;
}

// Writes the dialog's answer through pointers, so a test can start the coroutine, work the dialog,
// and then inspect the outcome. answered turns true only after the await resumes.
QCoro::Task<> confirmInto(QString question, bool *confirmed, bool *answered)
{
    *confirmed = co_await platform::askConfirm(question);
    *answered = true;
}

QCoro::Task<> openInto(platform::OpenDialogOptions options, std::optional<QStringList> *picked)
{
    *picked = co_await platform::showOpenDialog(options);
}

// The outer optional records that the dialog finished. The inner one is empty when no path was
// chosen.
QCoro::Task<> saveInto(platform::SaveDialogOptions options, std::optional<std::optional<QString>> *chosen)
{
    *chosen = co_await platform::showSaveDialog(options);
}

} // namespace

TEST_F(Bridge, BytesAndTextMakeTheRoundTrip)
{
    // The explicit length keeps every byte from the leading zero onward. A NUL-terminated read
    // would stop at the first one.
    const QByteArray bytes("\x00\x01PK\x03\x04\xff\r\n", 10);
    QCoro::waitFor(platform::writeFileBytes(file("a.reelquill"), bytes));
    EXPECT_EQ(QCoro::waitFor(platform::readFileBytes(file("a.reelquill"))), bytes);

    const QString text = QStringLiteral("INT. HOUSE – DAY\n\"Ünïcode\" ✓\n");
    QCoro::waitFor(platform::writeFileText(file("script.txt"), text));
    EXPECT_EQ(contents(file("script.txt")), text.toUtf8());
    EXPECT_EQ(QCoro::waitFor(platform::readFileText(file("script.txt"))).toQString(), text);

    // A second write replaces the whole file, a shorter one included.
    QCoro::waitFor(platform::writeFileBytes(file("a.reelquill"), QByteArray("xy")));
    EXPECT_EQ(contents(file("a.reelquill")), QByteArray("xy"));
    // Counts the two files written above. A leftover temporary file from either write would make
    // the count larger.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left behind

    // pathExists answers with a JSON boolean rather than an error for a missing path.
    EXPECT_EQ(call(request(platform::Command::pathExists, pathArgs(file("a.reelquill")))).json, core::Value(true));
    EXPECT_EQ(call(request(platform::Command::pathExists, pathArgs(file("none")))).json, core::Value(false));
}

TEST_F(Bridge, FileFailuresAreReportedAndTouchNothing)
{
    EXPECT_TRUE(failureOf(platform::readFileBytes(file("missing.reelquill")))
                    .startsWith(QStringLiteral("failed to open file at path: ") + file("missing.reelquill")));
    EXPECT_TRUE(failureOf(platform::writeFileBytes(file("no/such/folder/a.reelquill"), "x"))
                    .startsWith(QStringLiteral("failed to write file at path: ")));
    // A relative path is refused by the capability check before any file operation. The next line
    // confirms that nothing was created in the current working directory.
    EXPECT_EQ(failureOf(platform::writeFileText(QStringLiteral("relative.txt"), QStringLiteral("x"))),
              QStringLiteral("forbidden path: relative.txt"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("relative.txt")));
    // Reading a folder fails instead of answering empty bytes.
    EXPECT_FALSE(failureOf(platform::readFileBytes(dir.path())).isEmpty());
}

namespace {

// A reader left waiting in open() on a FIFO gets its end of file, so a failing test does not hang.
void releaseFifoReaders(const QString &fifo)
{
    // Opening a FIFO's write end without blocking succeeds only while a reader waits, and closing
    // it at once gives that reader end of file. With no reader waiting the open fails, and that
    // result is ignored.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
}

} // namespace

TEST_F(Bridge, WholeFileReadsOpenOnlyRegularFiles)
{
    QCoro::waitFor(platform::writeFileBytes(file("real.reelquill"), QByteArray("PK")));
    // QFile::link makes symbolic links on Unix. The cases are a link to a regular file, a FIFO, a
    // link to /dev/zero, and a link to the FIFO.
    ASSERT_TRUE(QFile::link(file("real.reelquill"), file("link.reelquill")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("fifo.reelquill")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file("zero.reelquill")));
    ASSERT_TRUE(QFile::link(file("fifo.reelquill"), file("fifo-link.reelquill")));

    // A link to a regular file reads as the file.
    EXPECT_EQ(QCoro::waitFor(platform::readFileBytes(file("link.reelquill"))), QByteArray("PK"));

    struct Case
    {
        const char *name;
        const char *reason;
    };
    // The empty name resolves to the directory itself. Opening a FIFO blocks until a writer
    // appears and /dev/zero never ends, so these must be refused by file type. The link rows show
    // that the type of the target is what gets checked.
    for (const Case &c : {Case{"fifo.reelquill", "not a regular file"}, Case{"fifo-link.reelquill", "not a regular file"},
                          Case{"zero.reelquill", "not a regular file"}, Case{"", "is a directory"}}) {
        SCOPED_TRACE(c.name);
        // cleanPath normalises the joined path, including the empty-name case, so the expected
        // message matches the exact path that was sent.
        const QString path = QDir::cleanPath(file(c.name));
        for (bool asText : {false, true}) {
            const QString failure = asText ? failureOf(platform::readFileText(path)) : failureOf(platform::readFileBytes(path));
            // Runs after every attempt, so a read left waiting on the FIFO is released even when
            // the host did open it.
            releaseFifoReaders(file("fifo.reelquill"));
            EXPECT_EQ(failure, QStringLiteral("failed to open file at path: ") + path + QStringLiteral(" with error: ") +
                                   QLatin1String(c.reason));
        }
    }
}

// resize sets the file length without writing data, so both sizes cost almost no disk. The first
// size lands exactly on the 4 GiB limit and the second lies beyond it.
TEST_F(Bridge, FilesOf4GiBOrMoreAreRefusedBeforeTheyAreRead)
{
    constexpr qint64 fourGiB = qint64(4) << 30;
    for (const qint64 size : {fourGiB, qint64(5) << 30}) {
        QFile sparse(file("huge.reelquill"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(size)); // no blocks written
        sparse.close();
        const QString failure = failureOf(platform::readFileBytes(file("huge.reelquill")));
        // The message carries the exact byte count from the file's size, formatted with arg().
        EXPECT_EQ(failure, QStringLiteral("failed to read file at path: ") + file("huge.reelquill") +
                               QStringLiteral(" with error: the file is %1 bytes; files of 4 GiB or more cannot be read")
                                   .arg(size));
    }
}

namespace {

// Bytes that differ from page to page, so a page out of place shows.
QByteArray patternOfSize(qsizetype size)
{
    // Each byte is the low byte of 7·i plus the page index i/4096. For example, byte 0 is 0 and
    // byte 4096 is (28672 + 1) & 0xFF = 1, so two pages never match at the same offset.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

} // namespace

// The bytes of a read are the program's own: while they are held, another program may open the
// file for writing and cut it to nothing at once, and the bytes stay as they were read.
TEST_F(Bridge, ReadBytesStayWhateverHappensToTheFileAfterwards)
{
    // 12 << 20 gives 12 MiB, which is many pages.
    const QByteArray bytes = patternOfSize(qsizetype(12) << 20);
    const QString path = file("large.reelquill");
    QCoro::waitFor(platform::writeFileBytes(path, bytes));

    const QByteArray read = QCoro::waitFor(platform::readFileBytes(path));
    const QByteArray native = QFile::encodeName(path);
    // Truncating on open is how another program would cut the file to nothing. The expectation
    // below prints errno if such an open is held off.
    const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_TRUNC);
    EXPECT_GE(writer, 0) << "a writer was held off: " << std::strerror(errno);
    if (writer >= 0)
        ::close(writer);
    // The file is empty on disk at this point, so the next comparison shows that the read bytes do
    // not follow the file's current contents.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(read == bytes); // every page read again; not EXPECT_EQ, which would print 12 MB
}

namespace {

// The process's address space as it stands, in bytes.
qint64 addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The first field of statm is the total program size in pages, and multiplying by the page
    // size gives bytes. This function answers -1 when /proc cannot be opened, and 0 when the field
    // cannot be parsed.
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

// A read that cannot get the memory for its file is answered with an error like any other failure.
TEST_F(Bridge, AReadThatRunsOutOfMemoryIsAnsweredWithAnError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the process on a failed allocation instead of failing it";
#endif
    QFile sparse(file("large.reelquill"));
    // One byte under 4 GiB stays just below the size refusal, so the read goes on to allocate
    // memory for the file.
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize((qint64(4) << 30) - 1));
    sparse.close();
    const qint64 inUse = addressSpaceInUse();
    ASSERT_GT(inUse, 0);
    rlimit previous = {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &previous), 0);
    rlimit lowered = previous;
    // For example, with 300 MiB in use the limit becomes about 1.3 GiB, far below the nearly 4 GiB
    // buffer the read asks for.
    lowered.rlim_cur = rlim_t(inUse + (qint64(1) << 30)); // room for everything but the file's 4 GiB
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    const QString failure = failureOf(platform::readFileBytes(file("large.reelquill")));
    ::setrlimit(RLIMIT_AS, &previous);
    EXPECT_EQ(failure, QStringLiteral("not enough memory for the file at path: ") + file("large.reelquill"));
}

// Each refused request would change or touch keep.reelquill if it went through. The final read
// confirms that the file still holds "kept".
TEST_F(Bridge, RefusedRequestsNeverReachTheFile)
{
    QCoro::waitFor(platform::writeFileBytes(file("keep.reelquill"), QByteArray("kept")));

    // rename is outside the capability set entirely, so it is refused whatever its arguments.
    platform::BridgeRequest rename = request(QStringLiteral("plugin:fs|rename"), pathArgs(file("keep.reelquill")));
    EXPECT_EQ(call(rename).error, QStringLiteral("Command plugin:fs|rename not allowed by ACL"));

    platform::BridgeRequest fromSecond = request(platform::Command::writeFileBytes, pathArgs(file("keep.reelquill")));
    fromSecond.body = "overwritten";
    // A permitted command fails when it comes from a window and webview other than "main".
    fromSecond.windowLabel = fromSecond.webviewLabel = QStringLiteral("second");
    EXPECT_EQ(call(fromSecond).error, QStringLiteral("Command plugin:fs|writeFileBytes not allowed by ACL"));

    platform::BridgeRequest remote = request(platform::Command::writeFileBytes, pathArgs(file("keep.reelquill")));
    remote.body = "overwritten";
    // A permitted command from the main window still fails when its origin is remote.
    remote.origin = platform::RequestOrigin::Remote;
    EXPECT_EQ(call(remote).error, QStringLiteral("Command plugin:fs|writeFileBytes not allowed by ACL"));

    // Granted to picked paths only, and nothing has been picked.
    EXPECT_EQ(call(request(QStringLiteral("plugin:fs|listDirectory"), pathArgs(dir.path()))).isError(), true);
    // Confirms that the refused write requests left the file's contents unchanged.
    EXPECT_EQ(contents(file("keep.reelquill")), QByteArray("kept"));
}

TEST_F(Bridge, LinksOpenOnlyWithinTheirPatterns)
{
    EXPECT_FALSE(call(request(platform::Command::openExternalUrl, core::Value::object({{"url", "https://example.com/x"}}))).isError());
    EXPECT_FALSE(call(request(platform::Command::openExternalUrl, core::Value::object({{"url", "mailto:ann@example.com"}}))).isError());
    // The file scheme is refused by the link check, so the opener callback never sees it.
    const platform::BridgeAnswer file = call(request(platform::Command::openExternalUrl, core::Value::object({{"url", "file:///etc/passwd"}})));
    EXPECT_EQ(file.error, QStringLiteral("Not allowed to open url file:///etc/passwd"));
    // Only the two permitted links reached the opener, in the order they were sent.
    EXPECT_EQ(openedLinks, (QStringList{QStringLiteral("https://example.com/x"), QStringLiteral("mailto:ann@example.com")}));
}

TEST_F(Bridge, WindowCommandsActOnTheCallingWindowAndScriptedDragIsRefused)
{
    window.resize(400, 300);
    window.show();
    // Goes through the bridge to the window registered as "main". The raw toggle command then
    // flips it back.
    QCoro::waitFor(platform::toggleMaximizeWindow());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(call(request(QStringLiteral("plugin:window|isMaximized"))).json, core::Value(true));
    EXPECT_FALSE(call(request(platform::Command::internalToggleMaximize)).isError());
    EXPECT_FALSE(window.isMaximized());
    // Window commands outside the grant are refused even for the calling window: scripted dragging
    // and setSize both are.
    EXPECT_EQ(call(request(platform::Command::startDragging)).error,
              QStringLiteral("Command plugin:window|startDragging not allowed by ACL"));
    EXPECT_EQ(call(request(QStringLiteral("plugin:window|setSize"))).error,
              QStringLiteral("Command plugin:window|setSize not allowed by ACL"));
    QCoro::waitFor(platform::closeWindow());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Bridge, ConfirmYieldsTheAnswerAndAlertsDoNotWait)
{
    bool answered = false;
    bool confirmed = false;
    // The task must stay alive in a local while the box is open, because confirm awaits the user's
    // click.
    QCoro::Task<> task = confirmInto(QStringLiteral("Delete this character?"), &confirmed, &answered);
    QMessageBox *box = waitForTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete this character?"));
    // The coroutine is still suspended until a button is clicked.
    EXPECT_FALSE(answered);
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return answered; }));
    EXPECT_TRUE(confirmed);

    // showAlert returns at once, and the box is found afterwards while it is still open.
    platform::showAlert(QStringLiteral("Project saved successfully!"));
    QMessageBox *alert = waitForTopLevel<QMessageBox>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Project saved successfully!"));
    // Closes the alert so it does not remain among the top-level widgets.
    alert->button(QMessageBox::Ok)->click();
}

TEST_F(Bridge, AlertsAndQuestionsShowTheirTextPlainAndCutToWhatCanShow)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file("picture.png")));
    // OpenWatch reports whether the picture file gets opened. A message box that rendered the img
    // markup as rich text would load it.
    rq::testing::OpenWatch watch(file("picture.png"));
    ASSERT_TRUE(watch.watching());
    const QString markup = QStringLiteral("<b>x</b><img src=\"%1\">").arg(file("picture.png"));
    // The host's message for a failed read quotes the path, as the alert of a failed open shows it.
    const QString failure = failureOf(platform::readFileBytes(dir.filePath(markup)));
    // Proves that the host's error text carries the markup unchanged, so the first case really
    // shows markup in an alert.
    ASSERT_TRUE(failure.contains(markup)) << failure.toStdString();
    // Three million characters, far beyond shownTextLimit, checks that long text is cut.
    const QString longName = QStringLiteral("Failed to open file: ") + QString(3'000'000, QLatin1Char('n'));

    const struct
    {
        bool question;
        QString text;
    } cases[] = {
        {false, QStringLiteral("Failed to open file: ") + failure},
        {true, QStringLiteral("Delete ") + markup + QStringLiteral("?")},
        {false, longName},
    };
    for (const auto &[question, text] : cases) {
        SCOPED_TRACE(text.left(60).toStdString());
        bool answered = false;
        bool confirmed = false;
        // Only questions start a coroutine, and it has to outlive the click within this iteration.
        std::optional<QCoro::Task<>> asking;
        if (question)
            asking.emplace(confirmInto(text, &confirmed, &answered));
        else
            platform::showAlert(text);
        QMessageBox *box = waitForTopLevel<QMessageBox>();
        ASSERT_NE(box, nullptr);
        // Forces a paint now, so any image load triggered by the text would have happened before
        // watch.opened() is checked.
        box->repaint();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // Compares only a prefix, because long text is cut to shownTextLimit.
        EXPECT_TRUE(box->text().startsWith(text.left(80)));
        EXPECT_LE(box->text().size(), platform::shownTextLimit);
        EXPECT_FALSE(watch.opened());
        // No answers the question and Ok closes an alert. Either way the box goes away before the
        // next case.
        box->button(question ? QMessageBox::No : QMessageBox::Ok)->click();
        if (question) {
            EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return answered; }));
        }
        // Runs pending deferred deletions so a closed box does not linger among the top-level
        // widgets into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Bridge, PickedFilesAndFoldersBecomeGrants)
{
    QCoro::waitFor(platform::writeFileBytes(file("photo.png"), QByteArray("p")));
    std::optional<QStringList> picked;
    platform::OpenDialogOptions openOptions;
    openOptions.filters = {{QStringLiteral("Images"), {QStringLiteral("png"), QStringLiteral("jpg")}}};
    openOptions.multiple = true;
    QCoro::Task<> opening = openInto(openOptions, &picked);
    QFileDialog *dialog = waitForTopLevel<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    // Each filter shows as its name followed by its extensions as glob patterns in parentheses.
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.png *.jpg)")});
    dialog->setDirectory(dir.path());
    dialog->selectFile(file("photo.png"));
    // Going through QDialog reaches the public accept(), which dispatches virtually to the file
    // dialog's own accept().
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(*picked, QStringList{file("photo.png")});
    // The grant covers exactly the picked file. A sibling in the same folder stays refused.
    EXPECT_TRUE(bridge->pickedPaths().allows(file("photo.png")));
    EXPECT_FALSE(bridge->pickedPaths().allows(file("other.png")));

    // A cancelled save dialog grants nothing and answers no path.
    std::optional<std::optional<QString>> chosen;
    platform::SaveDialogOptions saveOptions;
    saveOptions.defaultPath = QStringLiteral("Untitled.reelquill");
    QCoro::Task<> saving = saveInto(saveOptions, &chosen);
    QFileDialog *save = waitForTopLevel<QFileDialog>();
    ASSERT_NE(save, nullptr);
    save->reject();
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return chosen.has_value(); }));
    EXPECT_FALSE(chosen->has_value());
}

// A frameless window whose title bar carries the "dragRegion" property. DragRegionFilter, bound to
// the bridge, sets the resize cursor near the edges and maximises on double-click.
TEST_F(Bridge, DoubleClickOnTheDragRegionTogglesMaximise)
{
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(&window);
    auto *titleBar = new QWidget(&window);
    titleBar->setProperty("dragRegion", true);
    titleBar->setFixedHeight(32);
    auto *button = new QPushButton(QStringLiteral("x"), titleBar);
    layout->addWidget(titleBar);
    layout->addStretch();
    window.resize(400, 300);
    window.show();
    // Installed on the application, so it sees the mouse events of every widget in the window.
    host::DragRegionFilter filter(*bridge);
    qApp->installEventFilter(&filter);

    // The pointer shows the resize shape over the window's edge only.
    QTest::mouseMove(window.windowHandle(), QPoint(398, 150));
    // x = 398 in a 400-wide window is on the right edge at mid height, which gives the horizontal
    // resize shape. (1, 1) is the top-left corner, which gives the diagonal one. The centre clears
    // the override.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    QTest::mouseMove(window.windowHandle(), QPoint(1, 1));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(window.windowHandle(), QPoint(200, 150));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    QTest::mouseDClick(button, Qt::LeftButton); // not on the region itself
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isMaximized());

    QTest::mouseDClick(titleBar, Qt::LeftButton, {}, QPoint(200, 16));
    // Maximising happens asynchronously through the bridge, hence the wait.
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return window.isMaximized(); }));
    QTest::mouseDClick(titleBar, Qt::LeftButton, {}, QPoint(200, 16));
    EXPECT_TRUE(rq::testing::FakeHost::waitUntil([&] { return !window.isMaximized(); }));
    // Removed before the local filter goes out of scope.
    qApp->removeEventFilter(&filter);
}

TEST_F(Bridge, SavedPathGetsTheFilterEndingAndBecomesAGrant)
{
    std::optional<std::optional<QString>> chosen;
    platform::SaveDialogOptions options;
    options.filters = {{QStringLiteral("ReelQuill Project"), {QStringLiteral("reelquill")}}};
    options.defaultPath = QStringLiteral("Untitled.reelquill");
    QCoro::Task<> saving = saveInto(options, &chosen);
    QFileDialog *save = waitForTopLevel<QFileDialog>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->nameFilters(), QStringList{QStringLiteral("ReelQuill Project (*.reelquill)")});
    save->setDirectory(dir.path());
    // The chosen name has no extension, and the answer gains ".reelquill" from the single filter.
    // The grant applies to that final path.
    save->selectFile(file("My Film"));
    static_cast<QDialog *>(save)->accept();
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen->has_value());
    EXPECT_EQ(**chosen, file("My Film.reelquill"));
    EXPECT_TRUE(bridge->pickedPaths().allows(file("My Film.reelquill")));
}

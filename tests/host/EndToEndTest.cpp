// Runs the real executable in a virtual display of its own.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const QString executable = QStringLiteral(RQ_BINARY_DIR "/host/reelquill");

bool displayNumberInUse(int n)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
           QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

// Tests run in parallel: each process starts its search at a number of its own.
int freeDisplayNumber(int from = 150 + int(QCoreApplication::applicationPid() % 200))
{
    for (int n = from; n < from + 200; ++n) {
        if (!displayNumberInUse(n))
            return n;
    }
    return -1;
}

// A window of the program can disappear between listing the windows and asking about one of them;
// Xlib's default handler would then end the test process. The failed request just reports false.
int ignoreVanishedWindows(Display *, XErrorEvent *)
{
    return 0;
}

class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        XSetErrorHandler(ignoreVanishedWindows);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        for (int attempt = 0, from = freeDisplayNumber(); attempt < 10 && from >= 0 && !display; ++attempt) {
            const int number = freeDisplayNumber(from);
            if (number < 0)
                return;
            from = number + 1;
            name = QStringLiteral(":%1").arg(number);
            server.start(QStringLiteral("Xvfb"), {name, QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp")});
            server.waitForStarted(3000);
            // Another process may have taken the number meanwhile; then this server ends at once.
            for (int i = 0; i < 100 && !display && server.state() == QProcess::Running; ++i) {
                QThread::msleep(50);
                if (server.state() == QProcess::Running)
                    display = XOpenDisplay(name.toLatin1().constData());
            }
            if (!display) {
                server.kill();
                server.waitForFinished(3000);
            }
        }
    }
    ~VirtualDisplay()
    {
        if (display)
            XCloseDisplay(display);
        server.terminate();
        server.waitForFinished(3000);
    }

    QString name;
    Display *display = nullptr;
    QProcess server;
};

QProcessEnvironment cleanEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return env;
}

// The viewable top-level windows with that title, in stacking order.
std::vector<Window> windowsTitled(Display *display, const char *title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        char *name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title)
                found.push_back(children[i]);
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

// The main window: the one of that title at the main window's width (a message box shares its title).
std::optional<Window> findWindow(Display *display, const char *title)
{
    for (const Window window : windowsTitled(display, title)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.width == 1200)
            return window;
    }
    return std::nullopt;
}

std::vector<long> longProperty(Display *display, Window window, const char *name)
{
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 32, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success && data && format == 32) {
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

void sendClose(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Starts the program in `x` and waits for its painted main window.
std::optional<Window> startProgram(const VirtualDisplay &x, const QTemporaryDir &home, QProcess &program, QByteArray &errors,
                                   const QStringList &arguments = {}, const QString &workingFolder = {})
{
    QProcessEnvironment env = cleanEnvironment(home.path());
    env.insert(QStringLiteral("DISPLAY"), x.name);
    env.insert(QStringLiteral("REELQUILL_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        program.setWorkingDirectory(workingFolder);
    program.start(executable, arguments);
    if (!program.waitForStarted())
        return std::nullopt;
    std::optional<Window> window;
    for (int i = 0; i < 300 && !(window && errors.contains("first paint")); ++i) {
        program.waitForReadyRead(50);
        errors += program.readAllStandardError();
        window = findWindow(x.display, "ReelQuill");
        if (program.state() != QProcess::Running)
            return std::nullopt;
    }
    return errors.contains("first paint") ? window : std::nullopt;
}

} // namespace

TEST(EndToEnd, OpensTheFramelessMainWindowAndExitsWithZeroWhenItCloses)
{
    VirtualDisplay x;
    if (!x.display)
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir home;
    QProcess program;
    QByteArray errors;
    const std::optional<Window> window = startProgram(x, home, program, errors);
    ASSERT_TRUE(window.has_value()) << errors.toStdString();

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, *window, &attributes));
    EXPECT_EQ(attributes.width, 1200);
    EXPECT_EQ(attributes.height, 800);
    EXPECT_EQ(attributes.x, (1600 - 1200) / 2); // centred
    EXPECT_EQ(attributes.y, (1000 - 800) / 2);

    // No system frame: the Motif hints ask for no decorations.
    const std::vector<long> motif = longProperty(x.display, *window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[0] & 2); // decorations given
    EXPECT_EQ(motif[2], 0);

    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x.display, *window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 800);
    EXPECT_EQ(hints.min_height, 600);

    sendClose(x.display, *window);
    ASSERT_TRUE(program.waitForFinished(10000)) << "the window did not close";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// The title bar's close button reaches the window through the checked bridge.
TEST(EndToEnd, TheTitleBarCloseButtonEndsTheProcessWithZero)
{
    VirtualDisplay x;
    if (!x.display || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no Xvfb or xdotool";
    QTemporaryDir home;
    QProcess program;
    QByteArray errors;
    const std::optional<Window> window = startProgram(x, home, program, errors);
    ASSERT_TRUE(window.has_value()) << errors.toStdString();

    QProcess click;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.name);
    click.setProcessEnvironment(env);
    // The close button is the last 46 pixels of the 32-pixel title bar.
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                            QString::number(*window), QStringLiteral("1177"), QStringLiteral("16"),
                                            QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForFinished(5000));
    ASSERT_TRUE(program.waitForFinished(10000)) << "the close button did not close the window";
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(EndToEnd, WithoutADisplayStartUpFailsWith101)
{
    QTemporaryDir home;
    struct Case
    {
        const char *display;
        const char *platform;
    };
    const int unused = freeDisplayNumber();
    const QByteArray unreachable = ":" + QByteArray::number(unused);
    const Case cases[] = {{nullptr, nullptr}, {nullptr, "xcb"}, {unreachable.constData(), "xcb"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + (c.display ? c.display : "") + " QT_QPA_PLATFORM=" +
                     (c.platform ? c.platform : ""));
        QProcessEnvironment env = cleanEnvironment(home.path());
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        if (c.platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(executable, {});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 101);
        EXPECT_TRUE(program.readAllStandardError().contains("start-up failed"));
    }
}

namespace {

bool clickInWindow(const VirtualDisplay &x, Window window, int px, int py)
{
    QProcess click;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.name);
    click.setProcessEnvironment(env);
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                                            QString::number(px), QString::number(py), QStringLiteral("click"),
                                            QStringLiteral("1")});
    return click.waitForFinished(5000) && click.exitCode() == 0;
}

// Waits up to `ms` for `done`, collecting what the program writes to standard error meanwhile.
bool waitWhileRunning(QProcess &program, QByteArray &errors, int ms, const std::function<bool()> &done)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        program.waitForReadyRead(50);
        errors += program.readAllStandardError();
    }
    return done();
}

// Ends a program that a failed test left running.
void endProgram(QProcess &program)
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(3000);
    }
}

} // namespace

// A project named relative to the folder the program is started in opens like any other.
TEST(EndToEnd, ARelativeProjectPathOnTheCommandLineOpensTheProject)
{
    VirtualDisplay x;
    if (!x.display)
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir home;
    const QString films = home.filePath(QStringLiteral("Films"));
    ASSERT_TRUE(QDir().mkpath(films));
    QFile project(films + QStringLiteral("/My Film.reelquill"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(R"({"version":2,"metadata":{"title":"Relative"}})");
    project.close();

    QProcess program;
    QByteArray errors;
    const std::optional<Window> window =
        startProgram(x, home, program, errors, {QStringLiteral("My Film.reelquill")}, films);
    ASSERT_TRUE(window.has_value()) << errors.toStdString();

    // A successful open puts the project, by its absolute path, at the top of the recent list.
    const QString settingsFile = home.filePath(QStringLiteral(".config/ReelQuill/ReelQuill.ini"));
    const QString expected = QStringLiteral("\"path\":\"") + films + QStringLiteral("/My Film.reelquill\"");
    const bool listed = waitWhileRunning(program, errors, 10000, [&] {
        return QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("reelquill_recent_projects")).toString().contains(expected);
    });
    EXPECT_TRUE(listed) << errors.toStdString();
    EXPECT_FALSE(errors.contains("forbidden path")) << errors.toStdString();

    sendClose(x.display, *window);
    EXPECT_TRUE(program.waitForFinished(10000));
    endProgram(program);
}

// Qt's own options on the command line are the interface's arguments like any other: the window keeps
// its title, its left-to-right layout and its own style.
TEST(EndToEnd, QtsOwnCommandLineOptionsTakeNoEffect)
{
    VirtualDisplay x;
    if (!x.display || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no Xvfb or xdotool";
    QTemporaryDir home;
    QFile sheet(home.filePath(QStringLiteral("magenta.qss")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("* { background: #ff00ff; color: #ff00ff; }");
    sheet.close();

    QProcess program;
    QByteArray errors;
    const std::optional<Window> window = startProgram(
        x, home, program, errors,
        {QStringLiteral("-qwindowtitle"), QStringLiteral("Hijacked"), QStringLiteral("-reverse"),
         QStringLiteral("-stylesheet"), sheet.fileName()});
    ASSERT_TRUE(window.has_value()) << "no main window titled ReelQuill: " << errors.toStdString();
    EXPECT_TRUE(windowsTitled(x.display, "Hijacked").empty());

    XImage *image = XGetImage(x.display, *window, 0, 0, 1200, 800, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    int magenta = 0;
    for (int py = 0; py < 800; py += 4) {
        for (int px = 0; px < 1200; px += 4)
            magenta += (XGetPixel(image, px, py) & 0xffffff) == 0xff00ff;
    }
    XDestroyImage(image);
    EXPECT_EQ(magenta, 0) << "the style sheet from the command line was applied";

    // Not mirrored: the close button is still at the right end of the title bar.
    ASSERT_TRUE(clickInWindow(x, *window, 1177, 16));
    EXPECT_TRUE(program.waitForFinished(10000)) << "the title bar is mirrored";
    EXPECT_EQ(program.exitCode(), 0);
    endProgram(program);
}

// A FIFO named as the project is refused at once with the open failure's message, and closing the
// window then ends the process promptly.
TEST(EndToEnd, AFifoAsTheProjectShowsTheOpenFailureAndTheWindowStillCloses)
{
    VirtualDisplay x;
    if (!x.display)
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir home;
    const QString fifo = home.filePath(QStringLiteral("x.reelquill"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QProcess program;
    QByteArray errors;
    const std::optional<Window> window = startProgram(x, home, program, errors, {fifo});
    ASSERT_TRUE(window.has_value()) << errors.toStdString();

    // The message box shares the main window's title.
    // The message may map before its log line has been read from the program.
    const bool shown = waitWhileRunning(program, errors, 10000, [&] {
        return windowsTitled(x.display, "ReelQuill").size() == 2 && errors.contains("not a regular file");
    });
    EXPECT_TRUE(shown) << "no message about the failed open";
    EXPECT_TRUE(errors.contains("Failed to open file")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("not a regular file")) << errors.toStdString();

    // The message is dismissed as a user does; the window it belongs to then closes.
    for (const Window box : windowsTitled(x.display, "ReelQuill")) {
        if (box != *window)
            sendClose(x.display, box);
    }
    EXPECT_TRUE(waitWhileRunning(program, errors, 5000, [&] { return windowsTitled(x.display, "ReelQuill").size() == 1; }));
    sendClose(x.display, *window);
    EXPECT_TRUE(program.waitForFinished(5000)) << "the process did not end after its window closed";
    EXPECT_EQ(program.exitCode(), 0);
    endProgram(program);
}

// Runs the real executable in a virtual display of its own.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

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

class VirtualDisplay
{
public:
    VirtualDisplay()
    {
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

std::optional<Window> findWindow(Display *display, const char *title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char *name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title)
                found = children[i];
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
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
std::optional<Window> startProgram(const VirtualDisplay &x, const QTemporaryDir &home, QProcess &program, QByteArray &errors)
{
    QProcessEnvironment env = cleanEnvironment(home.path());
    env.insert(QStringLiteral("DISPLAY"), x.name);
    env.insert(QStringLiteral("REELQUILL_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(executable, {});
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

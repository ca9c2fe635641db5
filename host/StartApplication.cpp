#include "host/StartApplication.h"

#include "host/ApplicationBuilder.h"
#include "host/CommandHandler.h"
#include "host/DialogExtension.h"
#include "host/FileSystemExtension.h"
#include "host/FontSystemWarmup.h"
#include "host/OpenerExtension.h"
#include "host/context/ApplicationContext.h"

#include "ui/shell/Interface.h"
#include "ui/shell/Theme.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#ifdef Q_OS_WIN
#include <QThread>
#else
#include <pthread.h>
#endif

namespace rq::host {

namespace {

constexpr int startupFailure = 101;
constexpr std::size_t contextStackSize = 8 * 1024 * 1024;
constexpr const char *contextThreadName = "app-context"; // builds the generated application context

[[noreturn]] void fatal(const QString &message)
{
    std::fprintf(stderr, "reelquill: start-up failed: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(startupFailure);
}

QtMessageHandler previousHandler = nullptr;

// Qt's own fatal errors (no display, no platform plugin) end start-up like every other failure.
void messageHandler(QtMsgType type, const QMessageLogContext &logContext, const QString &message)
{
    if (type == QtFatalMsg)
        fatal(QStringLiteral("error while running application: ") + message);
    if (previousHandler) {
        previousHandler(type, logContext, message);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, logContext, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
}

// This platform's "runtime not found": without a display there is nothing to show the window on.
// The display comes from the environment only; the command line belongs to the interface.
std::optional<QString> missingDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString advice = QStringLiteral(
        "no display was found: set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen for a window that is not shown");
    if (platform.isEmpty() && !x11 && !wayland)
        return advice;
    if (platform.startsWith(QLatin1String("xcb")) && !x11)
        return advice;
    if (platform.startsWith(QLatin1String("wayland")) && !wayland)
        return advice;
#endif
    return std::nullopt;
}

struct ContextTask
{
    context::EmbeddedFiles input;
    QStringList servedAhead;
    std::optional<context::ApplicationContext> output;
};

void buildContextOnThread(ContextTask *task)
{
    try {
        task->output = context::build_context(std::move(task->input));
        // The interface's first files, decompressed here rather than while the interface waits.
        task->output->embedded.servedAhead = context::serveAhead(task->output->embedded.table, task->servedAhead);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "thread '%s' failed: %s\n", contextThreadName, error.what());
    } catch (...) {
        std::fprintf(stderr, "thread '%s' failed\n", contextThreadName);
    }
}

// Builds the context on a thread of its own with an 8 MiB stack, while the main thread goes on, and
// serves the files named ahead; `take` waits for it.
class ContextBuild
{
public:
    ContextBuild(context::EmbeddedFiles embedded, QStringList servedAhead)
        : m_task{std::move(embedded), std::move(servedAhead), std::nullopt}
    {
#ifdef Q_OS_WIN
        m_thread.reset(QThread::create([this] { buildContextOnThread(&m_task); }));
        m_thread->setObjectName(QString::fromLatin1(contextThreadName));
        m_thread->setStackSize(uint(contextStackSize));
        m_thread->start();
        if (!m_thread->isRunning() && !m_thread->isFinished())
            fatal(QStringLiteral("unable to create thread with 8MiB stack: ") + qt_error_string());
#else
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        int rc = pthread_attr_setstacksize(&attributes, contextStackSize);
        if (rc == 0)
            rc = pthread_create(
                &m_thread, &attributes,
                [](void *argument) -> void * {
                    pthread_setname_np(pthread_self(), contextThreadName);
                    buildContextOnThread(static_cast<ContextTask *>(argument));
                    return nullptr;
                },
                &m_task);
        pthread_attr_destroy(&attributes);
        if (rc != 0)
            fatal(QStringLiteral("unable to create thread with 8MiB stack: ") + QString::fromLocal8Bit(std::strerror(rc)));
#endif
    }

    ~ContextBuild() { join(); }

    ContextBuild(const ContextBuild &) = delete;
    ContextBuild &operator=(const ContextBuild &) = delete;

    context::ApplicationContext take()
    {
        join();
        if (!m_task.output) {
            std::fputs("reelquill: the generated application context failed during its creation\n", stderr);
            std::fflush(stderr);
            std::_Exit(startupFailure);
        }
        return std::move(*m_task.output);
    }

private:
    void join()
    {
        if (m_joined)
            return;
        m_joined = true;
#ifdef Q_OS_WIN
        m_thread->wait();
#else
        pthread_join(m_thread, nullptr);
#endif
    }

    ContextTask m_task;
#ifdef Q_OS_WIN
    std::unique_ptr<QThread> m_thread;
#else
    pthread_t m_thread{};
#endif
    bool m_joined = false;
};

} // namespace

int start_application(int argc, char **argv)
{
    previousHandler = qInstallMessageHandler(messageHandler);
    // The arguments are the interface's, relative project paths made absolute against the working
    // folder. Qt sees only the program's name, so none of its own options (a window title, a style
    // sheet, a mirrored layout) can be slipped in from the command line.
    setLaunchArguments(argc, argv);
    char programName[] = "reelquill";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};

    startFontSystemWarmup();
    try {
        ApplicationBuilder builder = ApplicationBuilder::createDefault();
        builder.addExtension(std::make_unique<DialogExtension>());
        builder.addExtension(std::make_unique<FileSystemExtension>());
        builder.addExtension(std::make_unique<OpenerExtension>(/*openLinksOnClick=*/true));
        builder.setCommandHandler(handle_command);
        builder.setInterfaceMount(ApplicationBuilder::PrepareMount(shell::prepareInterface));

        if (const std::optional<QString> display = missingDisplay())
            fatal(QStringLiteral("error while running application: ") + *display);

        // The context is built while the application object connects to the display.
        ContextBuild contextBuild(context::embeddedFiles(), shell::startFontFiles());
        const std::variant<int, QString> result =
            builder.buildAndRun([&contextBuild] { return contextBuild.take(); }, qtArgc, qtArgv);
        if (const QString *error = std::get_if<QString>(&result))
            fatal(QStringLiteral("error while running application: ") + *error);
        return std::get<int>(result);
    } catch (const std::exception &error) {
        fatal(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace rq::host

/*
 * Runs a project's life over the application store: new project, open, save, the Ctrl or Meta with
 * S shortcut, the launch-argument open and the autosave timer. An open reads the file, decodes it
 * with decodeProjectFile and puts the record and path into the store. A save takes a copy of the
 * held record, waits for its turn on that path, encodes it on a worker thread and writes it. Each
 * coroutine keeps a QPointer to its object and stops after any await the object did not outlive.
 * start() must run once before the shortcut, open requests or autosave do anything.
 */
#include "ui/project/ProjectLifecycle.h"

#include "ui/core/Json.h"
#include "ui/platform/HostError.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/ApplicationEventFilter.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/platform/PageServices.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectRecord.h"
#include "ui/project/RecentProjects.h"
#include "ui/store/AppStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <exception>

namespace rq::project {

namespace {

const QString openFailurePrefix = QStringLiteral("Failed to open file: ");
const QString saveFailurePrefix = QStringLiteral("Failed to save file: ");

// Turns a caught exception into the text shown: a HostError gives its message(), any other
// std::exception gives its what() read as UTF-8, and anything else gives "unknown error".
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::HostError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The alert carries the prefix with a colon; the log line has the same words without it.
void reportOpenFailure(const QString &text)
{
    platform::showAlert(openFailurePrefix + text);
    platform::logError(QStringLiteral("Failed to open file ") + text);
}

void reportSaveFailure(const QString &text)
{
    platform::showAlert(saveFailurePrefix + text);
    platform::logError(QStringLiteral("Failed to save file ") + text);
}

QString recordTitle(const core::Value &record)
{
    return record["metadata"]["title"].toQString();
}

platform::OpenDialogOptions projectOpenDialog()
{
    platform::OpenDialogOptions options;
    options.filters = {projectFileFilter()};
    options.multiple = false;
    return options;
}

platform::SaveDialogOptions projectSaveDialog()
{
    platform::SaveDialogOptions options;
    options.filters = {projectFileFilter()};
    return options;
}

// What the worker thread hands back: the file's bytes, or the reason they could not be built.
struct EncodedFile
{
    QByteArray bytes;
    QString error;
    // Set only when encodeProjectFile threw; bytes are then empty and error holds its what().
    bool failed = false;
};

// The exception is caught on the worker thread and comes back as data. saveProject then throws it
// again on its own thread as a ProjectFileError, so it still gets the save-failure prefix.
EncodedFile encodeOnWorker(const core::Value &record, const QDateTime &stamp)
{
    EncodedFile result;
    try {
        result.bytes = encodeProjectFile(record, stamp);
    } catch (const std::exception &e) {
        result.failed = true;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

// The test ignores case and looks only at the end: "Film.REELQUILL" counts, "film.reelquill.txt"
// does not.
bool isProjectPath(const QString &argument)
{
    return argument.toLower().endsWith(QStringLiteral(".reelquill"));
}

} // namespace

platform::FileFilter projectFileFilter()
{
    return {QStringLiteral("ReelQuill Project"), {QStringLiteral("reelquill")}};
}

ProjectLifecycle::ProjectLifecycle(store::AppStore &store, QObject *parent) : QObject(parent), m_store(store) {}

ProjectLifecycle::~ProjectLifecycle()
{
    // Only start() installs the filter, so only a started lifecycle removes it.
    if (m_started)
        QCoreApplication::instance()->removeEventFilter(this);
}

void ProjectLifecycle::start()
{
    // A second call does nothing, so the listeners and the subscription are never set up twice.
    if (m_started)
        return;
    m_started = true;

    platform::listenAppEvent(openProjectEvent, this,
                             [this](const core::Value &detail) { handleOpenProjectRequest(detail); });

    // The save shortcut saves what the store holds: it is heard only while the store lives.
    platform::installApplicationEventFilter(this, {&m_store});

    // The launch arguments are asked for once the start screen has been drawn.
    QTimer::singleShot(0, this, [this] { openLaunchArgumentProject(); });

    // The selector makes the subscription fire when the dirty mark, the path, the record or the
    // autoSave setting changes. The direct call after it covers the state already held.
    m_store.subscribe(
        this,
        [](const store::AppState &state) {
            return std::make_tuple(state.isDirty, state.projectPath, state.projectData, state.globalSettings["autoSave"]);
        },
        [this](const auto &) { scheduleAutoSave(); });
    scheduleAutoSave();
}

void ProjectLifecycle::startNewProject()
{
    // The path is cleared first. scheduleAutoSave keeps no timer without a path, so the blank
    // record is not autosaved over the old file.
    m_store.setProjectPath(std::nullopt);
    m_store.setProjectData(blankProjectData());
    m_store.setCurrentView(store::ViewId::dashboard);
}

void ProjectLifecycle::requestOpenProject(const QString &path)
{
    platform::postAppEvent(openProjectEvent, core::Value::object({{"path", core::Value(path)}}));
}

void ProjectLifecycle::handleOpenProjectRequest(const core::Value &detail)
{
    const QString path = detail["path"].toQString();
    // An empty path is dropped here, so an app event never opens the file dialog the way
    // openProject with no path does.
    if (path.isEmpty())
        return;
    openProject(path);
}

QCoro::Task<> ProjectLifecycle::openProject(QString path)
{
    QPointer<ProjectLifecycle> self(this);
    try {
        if (path.isEmpty()) {
            const QStringList picked = co_await platform::showOpenDialog(projectOpenDialog());
            // Each check after an await stops a coroutine whose object was destroyed while it
            // waited, since using members then would reach freed memory. Such a return also skips
            // openFinished.
            if (!self)
                co_return;
            // Cancelling the dialog is not a failure: there is no alert, only openFinished.
            if (picked.isEmpty()) {
                Q_EMIT openFinished();
                co_return;
            }
            path = picked.first();
        }

        QByteArray bytes = co_await platform::readFileBytes(path);
        if (!self)
            co_return;
        // Handed over whole: the decoder lets go of the file's bytes as soon as it has inflated them.
        const core::Value opened = co_await decodeProjectFile(path, std::move(bytes), hostFileReaders());
        if (!self)
            co_return;

        // The path is set only after a successful decode, so a failed open leaves the held path as
        // it was.
        m_store.setProjectPath(path);
        const core::Value &version = opened["version"];
        // Only a numeric version 2 replaces the whole record. Any other file, such as
        // {"content":"FADE IN"}, keeps the held record and puts its content under scriptContent.
        if (version.isNumber() && version.toNumber() == 2) {
            m_store.setProjectData(opened);
        } else {
            // An older file holds only its script; the held project keeps everything else.
            m_store.setProjectData(m_store.state().projectData.with("scriptContent", opened["content"]));
        }
        addRecentProject(platform::keyValueStore(), path, recordTitle(opened));
        m_store.setCurrentView(store::ViewId::dashboard);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        reportOpenFailure(text);
    }
    if (self)
        Q_EMIT openFinished();
}

quint64 ProjectLifecycle::takeSaveTicket(const QString &path)
{
    // This is a per-path counter: a path's first save takes ticket 0, the next takes 1, and so on.
    return m_nextTicket[path]++;
}

QCoro::Task<> ProjectLifecycle::waitForSaveTurn(QString path, quint64 ticket)
{
    QPointer<ProjectLifecycle> self(this);
    // An absent serving entry reads as 0, so a path's first save passes at once. saveTurnAdvanced
    // is shared by all paths, so every waiter wakes on each advance and checks its own path again.
    while (self && m_servingTicket.value(path) != ticket)
        co_await qCoro(this, &ProjectLifecycle::saveTurnAdvanced);
}

void ProjectLifecycle::endSaveTurn(const QString &path)
{
    // Example: tickets 0 and 1 are taken and next is 2. Ending 0 serves 1; ending 1 makes serving
    // equal next, and both entries are dropped. The hashes then hold only paths with saves
    // pending, and a later save starts again at 0.
    ++m_servingTicket[path];
    if (m_servingTicket[path] == m_nextTicket[path]) {
        m_servingTicket.remove(path);
        m_nextTicket.remove(path);
    }
    Q_EMIT saveTurnAdvanced();
}

QCoro::Task<> ProjectLifecycle::saveProject(bool silent)
{
    QPointer<ProjectLifecycle> self(this);
    // The record written is the one held now, whatever the store holds by the time it is written.
    const core::Value record = m_store.state().projectData;
    std::optional<QString> path = m_store.state().projectPath;
    // The count rises at the start, and each way out that leaves the object alive lowers it again.
    // The two early returns below lower it themselves because they skip the shared tail.
    ++m_savesInProgress;

    bool haveTurn = false;
    try {
        if (!path || path->isEmpty()) {
            // Autosave never opens a dialog: without a path it simply ends.
            if (silent) {
                --m_savesInProgress;
                Q_EMIT saveFinished();
                co_return;
            }
            path = co_await platform::showSaveDialog(projectSaveDialog());
            if (!self)
                co_return;
            if (!path) {
                --m_savesInProgress;
                Q_EMIT saveFinished();
                co_return;
            }
            // The chosen path is kept in the store, so later saves and the autosave use it without
            // asking.
            m_store.setProjectPath(path);
        }

        // Saves of one file take turns, so an older record never lands after a newer one and two
        // writes never interleave.
        const quint64 ticket = takeSaveTicket(*path);
        co_await waitForSaveTurn(*path, ticket);
        if (!self)
            co_return;
        // haveTurn tells the handler whether this save holds the path's turn and must pass it on
        // if something throws.
        haveTurn = true;

        // Building and compressing the file is the long part; the record is immutable, so a worker
        // thread can read it while the window goes on.
        const QDateTime stamp = QDateTime::currentDateTime();
        const EncodedFile encoded = co_await QtConcurrent::run(encodeOnWorker, record, stamp);
        if (!self)
            co_return;
        if (encoded.failed)
            throw ProjectFileError(encoded.error.toStdString());

        // If the write throws, haveTurn is still set, so the handler ends the turn and queued
        // saves of this path go on.
        co_await platform::writeFileBytes(*path, encoded.bytes);
        if (!self)
            co_return;
        // haveTurn is cleared before the turn ends, so a throw from the steps after it cannot end
        // the turn a second time.
        haveTurn = false;
        endSaveTurn(*path);

        // An edit made while the file was being written is not in it, so the mark stays.
        if (m_store.state().projectData.isSameAs(record))
            m_store.setIsDirty(false);
        // The title comes from the record that was written, not from whatever the store holds now.
        addRecentProject(platform::keyValueStore(), *path, recordTitle(record));
        if (!silent)
            platform::showAlert(QStringLiteral("Project saved successfully!"));
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (self && haveTurn && path)
            endSaveTurn(*path);
        reportSaveFailure(text);
    }
    if (self) {
        --m_savesInProgress;
        Q_EMIT saveFinished();
    }
}

bool ProjectLifecycle::handleSaveShortcut(const QKeyEvent *event)
{
    // Any set of modifiers that includes Ctrl or Meta counts, so Ctrl+Shift+S also saves.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (event->key() != Qt::Key_S)
        return false;
    // The save task is not awaited: it runs on and reports its own outcome, and the key press is
    // consumed.
    saveProject(false);
    return true;
}

bool ProjectLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Let the key press reach us even where a widget has a shortcut of its own for it.
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && key->key() == Qt::Key_S) {
            event->accept();
            return true;
        }
    }
    // Events other than the save combination pass on to the default filter unchanged.
    if (event->type() == QEvent::KeyPress && handleSaveShortcut(static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

void ProjectLifecycle::scheduleAutoSave()
{
    // Any existing timer is removed first, so at most one autosave timer exists at a time;
    // deleteLater leaves its deletion to the event loop.
    if (m_autoSaveTimer) {
        m_autoSaveTimer->stop();
        m_autoSaveTimer->deleteLater();
        m_autoSaveTimer = nullptr;
    }
    const store::AppState &state = m_store.state();
    const core::Value &interval = state.globalSettings["autoSave"];
    const double minutes = interval.toNumber(0);
    // There is no timer unless the project is dirty, has a non-empty path and has an autoSave
    // setting that is a number above zero. A missing or text setting counts as off.
    if (!state.isDirty || !state.projectPath || state.projectPath->isEmpty() || !interval.isNumber() || minutes <= 0)
        return;

    m_autoSaveTimer = new QTimer(this);
    m_autoSaveTimer->setTimerType(Qt::CoarseTimer);
    // Minutes become milliseconds: the default 5 gives 300000 and 0.5 gives 30000. The timer keeps
    // repeating until a change reschedules it.
    m_autoSaveTimer->setInterval(int(minutes * 60 * 1000));
    connect(m_autoSaveTimer, &QTimer::timeout, this, [this] { saveProject(true); });
    m_autoSaveTimer->start();
}

QTimer *ProjectLifecycle::autoSaveTimer() const
{
    return m_autoSaveTimer;
}

QCoro::Task<> ProjectLifecycle::openLaunchArgumentProject()
{
    QPointer<ProjectLifecycle> self(this);
    QString found;
    try {
        // The host must answer with a list of strings only. A list with any other item is refused
        // whole and logged, not searched.
        const core::Value answer = co_await platform::runHostCommand(platform::Command::launchArgs);
        if (!self)
            co_return;
        if (!answer.isArray())
            throw platform::HostError(QStringLiteral("launch arguments are not a list of strings"));
        for (const core::Value &argument : answer.items()) {
            if (!argument.isString())
                throw platform::HostError(QStringLiteral("launch arguments are not a list of strings"));
        }
        // The first argument ending in .reelquill is used; any later ones are ignored.
        for (const core::Value &argument : answer.items()) {
            if (isProjectPath(argument.toQString())) {
                found = argument.toQString();
                break;
            }
        }
    } catch (...) {
        // Failures here are only logged; no alert is shown.
        platform::logError(QStringLiteral("Failed to read launch args ") + errorText(std::current_exception()));
        co_return;
    }
    // openProject is called outside the try, so its failures get its own open alert rather than
    // this log line. With no project argument, nothing is opened.
    if (!found.isEmpty())
        openProject(found);
}

} // namespace rq::project

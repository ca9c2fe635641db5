#pragma once

#include "ui/core/Value.h"
#include "ui/platform/FileFilter.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class QKeyEvent;
class QTimer;

namespace rq::store {
class AppStore;
}

namespace rq::project {

inline const QString openProjectEvent = QStringLiteral("reelquill-open-project");

// The filter given to every project dialog: "ReelQuill Project", extension "reelquill".
platform::FileFilter projectFileFilter();

// Starting, opening and saving projects over the store. Lives as long as the root view; start()
// sets up the open-request listener, the save shortcut, the launch-argument open and the autosave.
class ProjectLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit ProjectLifecycle(store::AppStore &store, QObject *parent = nullptr);
    ~ProjectLifecycle() override;

    // Sets up the listeners in order and asks once for the launch arguments.
    void start();

    void startNewProject();
    // Posts "reelquill-open-project" with the detail {path}.
    static void requestOpenProject(const QString &path);
    void handleOpenProjectRequest(const core::Value &detail);
    // Without a path (or with an empty one) the open dialog asks for it.
    QCoro::Task<> openProject(QString path = {});
    // `silent` is the autosave's: no dialog without a path, no success message.
    QCoro::Task<> saveProject(bool silent = false);
    // True when the key press is the save shortcut (Ctrl or Meta with s); a save has then started.
    bool handleSaveShortcut(const QKeyEvent *event);
    void scheduleAutoSave();
    QCoro::Task<> openLaunchArgumentProject();

    // The running autosave timer, or nullptr (for tests).
    QTimer *autoSaveTimer() const;
    // Number of saves under way (for tests and benchmarks).
    int savesInProgress() const { return m_savesInProgress; }

Q_SIGNALS:
    // After every save or open has finished, whatever its outcome.
    void saveFinished();
    void openFinished();
    void saveTurnAdvanced();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint64 takeSaveTicket(const QString &path);
    QCoro::Task<> waitForSaveTurn(QString path, quint64 ticket);
    void endSaveTurn(const QString &path);

    store::AppStore &m_store;
    QTimer *m_autoSaveTimer = nullptr;
    int m_savesInProgress = 0;
    bool m_started = false;
    // Saves of one path take turns in the order they started.
    QHash<QString, quint64> m_nextTicket;
    QHash<QString, quint64> m_servingTicket;
};

} // namespace rq::project

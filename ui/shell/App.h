#pragma once

#include "ui/export/PdfExportOptions.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}
namespace rq::project {
class ProjectLifecycle;
}

namespace rq::shell {

class RootViewState;
class SettingsDialog;
class Titlebar;

// The root of the interface: the title bar, then the home screen or the workspace (side bar,
// toolbar and the current view), and the dialogs above them. It holds the transient state the
// toolbar and the script view share, and the project life cycle.
class App : public QWidget
{
    Q_OBJECT

public:
    explicit App(store::AppStore &store, QWidget *parent = nullptr);
    ~App() override;

    // Sets up the life cycle's listeners, the start-up open and the autosave; call once the first
    // screen has been built.
    void start();

    RootViewState &rootState() { return *m_state; }
    project::ProjectLifecycle &lifecycle() { return *m_lifecycle; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showCurrentView(const QString &view);
    void showWorkspace();
    void showSettings(bool open);
    void showPdfExportDialog(bool open);
    void discard(QWidget *widget);
    void discardScreen(QWidget *widget);
    // The home screen or the current view, whichever is shown.
    QWidget *currentScreen() const;
    void focusNewScreen(QWidget *screen);
    void focusLostSoon();

    store::AppStore &m_store;
    RootViewState *m_state;
    project::ProjectLifecycle *m_lifecycle;
    QVBoxLayout *m_column;
    Titlebar *m_titlebar;
    QWidget *m_frame = nullptr;
    QPointer<QWidget> m_home;
    QPointer<QWidget> m_workspace;
    QScrollArea *m_contentArea = nullptr;
    QPointer<QWidget> m_view;
    QString m_shownView;
    // The first screen is built with the root holding the focus; every later one takes it.
    bool m_built = false;
    QPointer<SettingsDialog> m_settings;
    QPointer<QWidget> m_pdfDialog;
    // The sections chosen for the PDF; kept while the program runs, so a reopened dialog shows them.
    exporting::PdfExportOptions m_pdfOptions;
};

} // namespace rq::shell

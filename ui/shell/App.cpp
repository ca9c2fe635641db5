#include "ui/shell/App.h"

#include "ui/editor/SpellChecker.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/ErrorBoundary.h"
#include "ui/shell/HomeScreen.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/Titlebar.h"
#include "ui/shell/ViewFactory.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/theme/FirstControl.h"
#include "ui/theme/FocusInSight.h"
#include "ui/theme/FocusMark.h"
#include "ui/theme/KeyboardActivation.h"

#include "ui/export/PdfExportDialog.h"
#include "ui/shell/Toolbar.h"

#include <QApplication>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace rq::shell {

App::App(store::AppStore &store, QWidget *parent)
    : QWidget(parent),
      m_store(store),
      m_state(new RootViewState(this)),
      m_lifecycle(new project::ProjectLifecycle(store, this))
{
    setObjectName(QStringLiteral("appRoot"));
    setAttribute(Qt::WA_StyledBackground);

    auto *container = new QVBoxLayout(this);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(0);
    m_titlebar = new Titlebar(this);
    container->addWidget(m_titlebar);
    auto *frame = new QWidget(this);
    m_frame = frame;
    frame->setObjectName(QStringLiteral("appContainer"));
    frame->setProperty("class", QStringLiteral("app-container"));
    frame->setAttribute(Qt::WA_StyledBackground);
    m_column = new QVBoxLayout(frame);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    container->addWidget(frame, 1);

    // A view that fails while it redraws from the store ends on the error page, named by its class.
    store.setSubscriberFailureHandler([this](const QObject *context, std::exception_ptr error) {
        auto *failed = qobject_cast<QWidget *>(const_cast<QObject *>(context));
        const QString className = QString::fromLatin1(context->metaObject()->className()).section(QStringLiteral("::"), -1);
        const QByteArray viewName = className.toLatin1();
        ErrorBoundary::guard(failed ? failed : this, viewName.constData(), [&] { std::rethrow_exception(error); });
    });
    store.subscribe(this, [](const store::AppState &state) { return state.currentView; },
                    [this](const QString &view) {
                        ErrorBoundary::guard(this, "App", [&] { showCurrentView(view); });
                    });
    store.subscribe(this, [](const store::AppState &state) { return state.isSettingsOpen; },
                    [this](bool open) { ErrorBoundary::guard(this, "App", [&] { showSettings(open); }); });
    connect(m_state, &RootViewState::pdfDialogOpenChanged, this, &App::showPdfExportDialog);

    // The keyboard: the focused control shows the accent ring, every scrolling area shows it, and
    // Enter presses a focused button. At the start the root itself holds the focus, as a page does:
    // the first Tab goes to the screen's first control, and Space or Enter act on nothing.
    new theme::FocusMark(this);
    new theme::FocusInSight(this);
    theme::installKeyboardActivation(this);
    setFocus(Qt::OtherFocusReason);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now)
            focusLostSoon();
    });

    showCurrentView(store.state().currentView);
    showSettings(store.state().isSettingsOpen);
    m_built = true;
}

App::~App()
{
    m_store.setSubscriberFailureHandler({});
}

void App::start()
{
    m_lifecycle->start();
}

void App::discard(QWidget *widget)
{
    // Gone from the screen and from the layout at once; deleted once the event that led here has
    // been handled, since the press that switched views may come from inside the widget itself. It
    // stays where it is until then: under a style sheet, a widget taken out of its parent is styled
    // whole again, for a screen it never reaches.
    widget->hide();
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

void App::discardScreen(QWidget *widget)
{
    // The focus inside a screen that goes comes back to the root, not to the next control that Tab
    // would reach (the title bar's buttons), where Enter would act on what nobody chose.
    QWidget *focus = window()->focusWidget();
    if (focus && widget->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    discard(widget);
}

QWidget *App::currentScreen() const
{
    return m_home ? m_home.data() : m_view.data();
}

void App::focusNewScreen(QWidget *screen)
{
    // A dialog over the window keeps the focus and gives it back when it closes.
    if (!m_built || !screen || (m_settings && m_settings->isVisible()) || (m_pdfDialog && m_pdfDialog->isVisible()))
        return;
    theme::focusFirstControl(screen);
}

void App::focusLostSoon()
{
    // A control that goes while it holds the focus (a row removed by its own button) leaves the
    // window without one; the next Tab would start at the title bar. Whoever removed it may still
    // place the focus; where nobody did, the screen's first control takes it.
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::focusWidget() && isActiveWindow())
            focusNewScreen(currentScreen());
    });
}

bool App::focusNextPrevChild(bool next)
{
    // From the root, where nothing has been chosen yet, Tab goes into the screen, not onto the
    // title bar above it.
    if (next && QApplication::focusWidget() == this) {
        if (QWidget *control = theme::firstControl(currentScreen())) {
            control->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void App::showCurrentView(const QString &view)
{
    if (view == store::ViewId::home) {
        if (m_workspace) {
            discardScreen(m_workspace);
            m_workspace = nullptr;
            m_view = nullptr;
            m_contentArea = nullptr;
        }
        if (!m_home) {
            BuildScope scope("HomeScreen");
            // Made inside the frame it is shown in: moving a built screen there would restyle all of it.
            m_home = new HomeScreen(m_store, *m_lifecycle, m_frame);
            m_column->addWidget(m_home, 1);
            m_home->show();
            focusNewScreen(m_home);
        }
        m_shownView = view;
        return;
    }

    if (m_home) {
        discardScreen(m_home);
        m_home = nullptr;
    }
    if (!m_workspace)
        showWorkspace();
    if (m_view && m_shownView == view)
        return;
    if (m_view) {
        discardScreen(m_view);
        m_view = nullptr;
    }
    m_shownView = view;

    auto *holder = m_contentArea->widget();
    auto *row = static_cast<QHBoxLayout *>(holder->layout());
    QWidget *created = nullptr;
    {
        BuildScope scope("renderCurrentView");
        created = renderCurrentView(view, m_store, *m_state, *m_lifecycle, holder);
    }
    m_view = created;
    const bool capped = created->maximumWidth() < QWIDGETSIZE_MAX;
    row->addWidget(created, 1, capped ? Qt::AlignHCenter : Qt::Alignment());
    created->show();
    focusNewScreen(created);
}

void App::showWorkspace()
{
    BuildScope scope("Workspace");
    // A project is open: the script view will want the spelling dictionary, read meanwhile.
    editor::startLoadingSpellingDictionary();
    auto *workspace = new QWidget(m_frame);
    workspace->setObjectName(QStringLiteral("workspace"));
    auto *row = new QHBoxLayout(workspace);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    {
        BuildScope sidebarScope("Sidebar");
        row->addWidget(new Sidebar(m_store, workspace));
    }

    auto *main = new QWidget(workspace);
    main->setObjectName(QStringLiteral("mainContent"));
    main->setProperty("class", QStringLiteral("main-content"));
    main->setAttribute(Qt::WA_StyledBackground);
    auto *mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    {
        BuildScope toolbarScope("Toolbar");
        auto *toolbar = new Toolbar(m_store, *m_state, *m_lifecycle, main);
        if (toolbar->objectName().isEmpty())
            toolbar->setObjectName(QStringLiteral("toolbar"));
        mainColumn->addWidget(toolbar);
    }

    m_contentArea = new QScrollArea(main);
    m_contentArea->setObjectName(QStringLiteral("contentArea"));
    m_contentArea->setFocusPolicy(Qt::NoFocus); // Tab goes to the view's controls, not to the area
    m_contentArea->setProperty("class", QStringLiteral("content-area"));
    m_contentArea->setWidgetResizable(true);
    m_contentArea->setFrameShape(QFrame::NoFrame);
    m_contentArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *holder = new QWidget(m_contentArea->viewport());
    holder->setObjectName(QStringLiteral("currentViewHolder"));
    holder->setProperty("class", QStringLiteral("content-area"));
    holder->setAttribute(Qt::WA_StyledBackground);
    auto *holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->setSpacing(0);
    m_contentArea->setWidget(holder);
    mainColumn->addWidget(m_contentArea, 1);
    row->addWidget(main, 1);

    m_workspace = workspace;
    m_column->addWidget(workspace, 1);
}

void App::showSettings(bool open)
{
    // The backdrop behind the dialog is blurred a little.
    for (QWidget *below : {static_cast<QWidget *>(m_titlebar), m_frame}) {
        if (open && !below->graphicsEffect()) {
            auto *blur = new QGraphicsBlurEffect(below);
            blur->setBlurRadius(2);
            below->setGraphicsEffect(blur);
        } else if (!open) {
            below->setGraphicsEffect(nullptr);
        }
    }
    if (!open) {
        if (m_settings) {
            discard(m_settings);
            m_settings = nullptr;
        }
        return;
    }
    if (m_settings)
        return;
    BuildScope scope("SettingsDialog");
    m_settings = new SettingsDialog(m_store, this);
    m_settings->setGeometry(rect());
    m_settings->raise();
    m_settings->show();
}

void App::showPdfExportDialog(bool open)
{
    if (!open) {
        if (m_pdfDialog) {
            discard(m_pdfDialog);
            m_pdfDialog = nullptr;
        }
        return;
    }
    if (m_pdfDialog)
        return;
    ErrorBoundary::guard(this, "PdfExportDialog", [&] {
        auto *dialog = new exporting::PdfExportDialog(m_store, m_pdfOptions, this);
        dialog->setObjectName(QStringLiteral("pdfExportDialog"));
        dialog->setEditorContent(m_store.state().projectData["scriptContent"]);
        dialog->setOnClose([this] { m_state->setPdfDialogOpen(false); });
        dialog->setGeometry(rect());
        dialog->raise();
        dialog->show();
        m_pdfDialog = dialog;
    });
}

void App::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pdfDialog)
        m_pdfDialog->setGeometry(rect());
}

} // namespace rq::shell

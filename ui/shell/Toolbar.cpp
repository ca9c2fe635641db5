/*
 * Builds the 48 px row at the top of a project view. Open and save sit at the left, and a centre
 * block holding the elided title and the element-type selector takes the spare width. The export
 * menu, two theme buttons of which only one is shown, and settings follow. Store subscriptions on
 * the title, the dirty flag and the current view, together with RootViewState's signals, call
 * showTitle, showSelector and showThemeIcon. Each of these works from the current state alone, so
 * the constructor calls all three once to set the first look.
 */
#include "ui/shell/Toolbar.h"

#include "ui/platform/ShownText.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/ElementTypeSelect.h"
#include "ui/shell/ExportMenu.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/IconButton.h"

#include <QHBoxLayout>

namespace rq::shell {

namespace {

// Every toolbar button is 18 px, takes its colours from the two text tokens and has the style
// class "icon-button".
theme::IconButton *toolbarButton(const char *name, const char *icon, const char *tooltip, QWidget *parent)
{
    auto *button = new theme::IconButton(QString::fromLatin1(icon), 18,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("--text-primary")), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("class", QStringLiteral("icon-button"));
    button->setToolTip(QString::fromLatin1(tooltip));
    return button;
}

} // namespace

Toolbar::Toolbar(store::AppStore &store, RootViewState &state, project::ProjectLifecycle &lifecycle, QWidget *parent)
    : QWidget(parent), m_store(store), m_state(state), m_lifecycle(lifecycle)
{
    setObjectName(QStringLiteral("toolbar"));
    setProperty("class", QStringLiteral("toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);

    auto *open = toolbarButton("openProjectButton", "folder-open", "Open Project", this);
    connect(open, &QPushButton::clicked, this, [this] { m_lifecycle.openProject(); });
    auto *save = toolbarButton("saveProjectButton", "save", "Save Project", this);
    connect(save, &QPushButton::clicked, this, [this] { m_lifecycle.saveProject(false); });
    row->addWidget(open);
    row->addWidget(save);

    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("toolbarCentre"));
    auto *centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->setSpacing(16);
    centreRow->setAlignment(Qt::AlignCenter);
    // The title and its unsaved-changes mark: where the row is too narrow for both, the title
    // ends in an ellipsis and the mark still shows.
    m_title = new theme::ElidedLabel(centre);
    m_title->setObjectName(QStringLiteral("toolbarTitle"));
    m_selector = new ElementTypeSelect(m_state, centre);
    // A long title gives way; the selector keeps its size.
    m_selector->setSizePolicy(QSizePolicy::Fixed, m_selector->sizePolicy().verticalPolicy());
    centreRow->addWidget(m_title);
    centreRow->addWidget(m_selector);
    // A stretch factor of 1 lets the centre block take all the width the fixed-size controls
    // leave.
    row->addWidget(centre, 1);

    m_exportMenu = new ExportMenu(m_store, m_state, this);
    row->addWidget(m_exportMenu, 0, Qt::AlignVCenter);

    // Both theme buttons share one object name and tooltip. showThemeIcon keeps only one of them
    // visible, so the row shows a single theme toggle.
    m_moon = toolbarButton("toggleThemeButton", "moon", "Toggle Theme", this);
    m_sun = toolbarButton("toggleThemeButton", "sun", "Toggle Theme", this);
    for (theme::IconButton *button : {m_moon, m_sun}) {
        connect(button, &QPushButton::clicked, this, [this] { toggleTheme(); });
        row->addWidget(button);
    }
    auto *settings = toolbarButton("settingsButton", "settings", "Settings", this);
    connect(settings, &QPushButton::clicked, this, [this] { m_store.setSettingsOpen(true); });
    row->addWidget(settings);

    // A subscription fires only when its selection changes: the title value is compared by
    // identity and the booleans and view id by equality. With this as context, the subscriptions
    // end when the toolbar is destroyed.
    store.subscribe(this, [](const store::AppState &s) { return s.projectData["metadata"]["title"]; }, [this](const core::Value &) { showTitle(); });
    store.subscribe(this, [](const store::AppState &s) { return s.isDirty; }, [this](bool) { showTitle(); });
    store.subscribe(this, [](const store::AppState &s) { return s.currentView; }, [this](const QString &) { showSelector(); });
    connect(&m_state, &RootViewState::currentElementTypeChanged, this, [this] { showSelector(); });
    connect(&m_state, &RootViewState::toggledThemeChanged, this, [this] { showThemeIcon(); });

    // Subscriptions report only later changes, so these calls draw the state the toolbar starts
    // with.
    showTitle();
    showSelector();
    showThemeIcon();
}

void Toolbar::showTitle()
{
    const store::AppState &state = m_store.state();
    // An empty title falls back to "Untitled"; an unnamed project with unsaved changes therefore
    // shows "Untitled *".
    QString title = platform::utf8TextToShow(state.projectData["metadata"]["title"].toStdString());
    if (title.isEmpty())
        title = QStringLiteral("Untitled");
    m_title->showText(title, state.isDirty ? QStringLiteral(" *") : QString());
    // The row makes room for a longer title at once, not only at its next layout pass.
    if (m_title->parentWidget()->layout())
        m_title->parentWidget()->layout()->activate();
}

void Toolbar::showSelector()
{
    // The selector shows only in the script view and only once an element type is known. On the
    // dashboard it stays hidden even if an element type is set.
    m_selector->setVisible(m_store.state().currentView == store::ViewId::script && !m_state.currentElementType().isEmpty());
}

void Toolbar::showThemeIcon()
{
    // Only "light" counts as light. The light theme shows the moon, the button that switches to
    // dark, and any other value shows the sun.
    const bool light = m_state.toggledTheme() == QLatin1String("light");
    theme::IconButton *shown = light ? m_moon : m_sun;
    theme::IconButton *gone = light ? m_sun : m_moon;
    // The toggle pressed from the keyboard keeps the focus as its icon changes.
    const bool focused = gone->hasFocus();
    shown->setVisible(true);
    if (focused)
        shown->setFocus(Qt::TabFocusReason);
    gone->setVisible(false);
}

void Toolbar::toggleTheme()
{
    // Any value other than "light" switches to light, so an unexpected value ends up light after
    // one press.
    const QString next = m_state.toggledTheme() == QLatin1String("light") ? QStringLiteral("dark") : QStringLiteral("light");
    m_state.setToggledTheme(next);
    // setToggledTheme changes the state whose toggledThemeChanged signal, connected in the
    // constructor, swaps the icon; applyTheme then restyles the program.
    applyTheme(next);
}

} // namespace rq::shell

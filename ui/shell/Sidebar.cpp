/*
 * Builds the fixed-width navigation column: a Close Project button and one icon button per entry
 * of a static table, all inside a scroll area. Each entry button writes its view id to the store
 * when clicked, and Close Project sets the home view. The store subscription on currentView,
 * together with one direct call at construction, drives showCurrentView, which marks the matching
 * entry active.
 */
#include "ui/shell/Sidebar.h"

#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/theme/IconButton.h"

#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::shell {

const QList<SidebarEntry> &sidebarEntries()
{
    using namespace store;
    // The table's order is the order of the buttons. Each id also becomes the button's object name
    // suffix and its viewId property.
    static const QList<SidebarEntry> entries = {
        {ViewId::dashboard, QStringLiteral("Dashboard"), QStringLiteral("layout-dashboard")},
        {ViewId::script, QStringLiteral("Script"), QStringLiteral("file-text")},
        {ViewId::characters, QStringLiteral("Characters"), QStringLiteral("users")},
        {ViewId::locations, QStringLiteral("Locations"), QStringLiteral("map-pin")},
        {ViewId::props, QStringLiteral("Props"), QStringLiteral("package")},
        {ViewId::moodboard, QStringLiteral("Mood Board"), QStringLiteral("image")},
        {ViewId::checklists, QStringLiteral("Checklists"), QStringLiteral("square-check-big")},
        {ViewId::budget, QStringLiteral("Budget"), QStringLiteral("dollar-sign")},
        {ViewId::timeline, QStringLiteral("Timeline"), QStringLiteral("calendar")},
        {ViewId::documents, QStringLiteral("Documents"), QStringLiteral("folder-open")},
    };
    return entries;
}

Sidebar::Sidebar(store::AppStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("sidebar"));
    setProperty("class", QStringLiteral("sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(220);

    auto *outer = new QVBoxLayout(this);
    // The 1-pixel right margin leaves the styled background showing as a line along the right
    // edge.
    outer->setContentsMargins(0, 0, 1, 0); // the right border line
    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the entries, not to the column
    // The column widget is sized to the scroll area's width, with horizontal scrolling turned off,
    // so only a long column scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);

    auto *close = new theme::IconButton(QStringLiteral("folder-open"), 16,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary")), column);
    close->setObjectName(QStringLiteral("closeProjectButton"));
    close->setProperty("class", QStringLiteral("sidebar-close"));
    close->setText(QStringLiteral("  Close Project"));
    // Close Project is not added to m_entries, so it is never marked active.
    connect(close, &QPushButton::clicked, this, &Sidebar::closeProject);
    layout->addWidget(close);
    layout->addSpacing(16);

    for (const SidebarEntry &entry : sidebarEntries()) {
        auto *button = new theme::IconButton(entry.icon, 16,
                theme::IconButtonOptions::styled(QStringLiteral("--text-primary")), column);
        button->setObjectName(QStringLiteral("nav_") + entry.id);
        button->setText(QStringLiteral("  ") + entry.label);
        // showCurrentView compares this property with the store's current view to find the active
        // button.
        button->setProperty("viewId", entry.id);
        const QString id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] { m_store.setCurrentView(id); });
        auto *holder = new QHBoxLayout;
        holder->setContentsMargins(8, 0, 8, 6);
        holder->addWidget(button);
        layout->addLayout(holder);
        m_entries.append(button);
    }
    layout->addStretch(1);
    scroll->setWidget(column);

    store.subscribe(this, [](const store::AppState &state) { return state.currentView; },
                    [this](const QString &view) { showCurrentView(view); });
    // The current view is shown directly here, so the buttons are marked correctly before any
    // store change arrives.
    showCurrentView(store.state().currentView);
}

void Sidebar::closeProject()
{
    m_store.setCurrentView(store::ViewId::home);
}

void Sidebar::showCurrentView(const QString &view)
{
    for (theme::IconButton *button : m_entries) {
        const bool active = button->property("viewId").toString() == view;
        const QString wanted = active ? QStringLiteral("sidebar-nav-item active") : QStringLiteral("sidebar-nav-item");
        // A button already in the wanted state is skipped, so only the ones whose state changed
        // are restyled.
        if (button->property("class").toString() == wanted)
            continue;
        button->setProperty("class", wanted);
        // The active entry's icon takes the accent colour, and every other entry's icon takes the
        // primary text colour.
        button->setIconColors(active ? QStringLiteral("--accent") : QStringLiteral("--text-primary"), QString());
        // Unpolishing and polishing makes the style read the changed class property again. Without
        // it, the button keeps the look of its old class.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

} // namespace rq::shell

/*
 * Maps a view identifier to a newly created widget owned by parent, and the first matching
 * comparison wins. The script view is also wired to RootViewState so the toolbar can follow the
 * caret. An identifier that matches no branch gets the under-construction placeholder, which shows
 * that identifier.
 */
#include "ui/shell/ViewFactory.h"

#include "ui/editor/ScriptView.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/UnderConstructionView.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/views/CharactersView.h"
#include "ui/views/BudgetView.h"
#include "ui/views/ChecklistsView.h"
#include "ui/views/DashboardView.h"
#include "ui/views/DocumentsView.h"
#include "ui/views/LocationsView.h"
#include "ui/views/MoodBoardView.h"
#include "ui/views/PropsView.h"
#include "ui/views/TimelineView.h"

namespace rq::shell {

namespace {

// The script view tells the root which element type the caret stands in (for the toolbar).
QWidget *makeScriptView(store::AppStore &store, RootViewState &state, QWidget *parent)
{
    auto *view = new editor::ScriptView(store, parent);
    // Each element-type change in the editor sets the root state, and the toolbar's showSelector
    // reacts to that. The connection ends when either object is destroyed.
    QObject::connect(view, &editor::ScriptView::currentElementTypeChanged, &state, &RootViewState::setCurrentElementType);
    return view;
}

} // namespace

// Each view's branch is one line; a view replaces its placeholder when it is ready.
QWidget *renderCurrentView(const QString &viewId, store::AppStore &store, RootViewState &state,
                           project::ProjectLifecycle &lifecycle, QWidget *parent)
{
    using namespace store;
    if (viewId == ViewId::script) return makeScriptView(store, state, parent);
    if (viewId == ViewId::dashboard) return new views::DashboardView(store, parent);
    if (viewId == ViewId::characters) return new views::CharactersView(store, parent);
    if (viewId == ViewId::locations) return new views::LocationsView(store, parent);
    if (viewId == ViewId::props) return new views::PropsView(store, parent);
    if (viewId == ViewId::moodboard) return new views::MoodBoardView(store, parent);
    if (viewId == ViewId::checklists) return new views::ChecklistsView(store, parent);
    if (viewId == ViewId::budget) return new views::BudgetView(store, parent);
    if (viewId == ViewId::timeline) return new views::TimelineView(store, parent);
    if (viewId == ViewId::documents) return new views::DocumentsView(store, parent);
    // These only silence unused-parameter warnings; lifecycle is used by no branch, and store and
    // state only by some.
    Q_UNUSED(store);
    Q_UNUSED(state);
    Q_UNUSED(lifecycle);
    // For example, an identifier that matches none of the branches above shows a placeholder
    // headed with that same identifier.
    return new UnderConstructionView(viewId, parent);
}

} // namespace rq::shell

#include "ui/shell/ViewFactory.h"

#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/UnderConstructionView.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"
#include "ui/views/CharactersView.h"
#include "ui/views/ChecklistsView.h"
#include "ui/views/DashboardView.h"
#include "ui/views/LocationsView.h"
#include "ui/views/PropsView.h"

namespace rq::shell {

// Each view's branch is one line; a view replaces its placeholder when it is ready.
QWidget *renderCurrentView(const QString &viewId, store::AppStore &store, RootViewState &state,
                           project::ProjectLifecycle &lifecycle, QWidget *parent)
{
    using namespace store;
    if (viewId == ViewId::script) return new UnderConstructionView(viewId, parent); // editor::ScriptView
    if (viewId == ViewId::dashboard) return new views::DashboardView(store, parent);
    if (viewId == ViewId::characters) return new views::CharactersView(store, parent);
    if (viewId == ViewId::locations) return new views::LocationsView(store, parent);
    if (viewId == ViewId::props) return new views::PropsView(store, parent);
    if (viewId == ViewId::moodboard) return new UnderConstructionView(viewId, parent); // views::MoodBoardView
    if (viewId == ViewId::checklists) return new views::ChecklistsView(store, parent);
    if (viewId == ViewId::budget) return new UnderConstructionView(viewId, parent); // views::BudgetView
    if (viewId == ViewId::timeline) return new UnderConstructionView(viewId, parent); // views::TimelineView
    if (viewId == ViewId::documents) return new UnderConstructionView(viewId, parent); // views::DocumentsView
    Q_UNUSED(store);
    Q_UNUSED(state);
    Q_UNUSED(lifecycle);
    return new UnderConstructionView(viewId, parent);
}

} // namespace rq::shell

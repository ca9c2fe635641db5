#include "ui/shell/ViewFactory.h"

#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/RootViewState.h"
#include "ui/shell/UnderConstructionView.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"

namespace rq::shell {

// Each view's branch is one line; a view replaces its placeholder when it is ready.
QWidget *renderCurrentView(const QString &viewId, store::AppStore &store, RootViewState &state,
                           project::ProjectLifecycle &lifecycle, QWidget *parent)
{
    using namespace store;
    if (viewId == ViewId::script) return new UnderConstructionView(viewId, parent); // editor::ScriptView
    if (viewId == ViewId::dashboard) return new UnderConstructionView(viewId, parent); // views::DashboardView
    if (viewId == ViewId::characters) return new UnderConstructionView(viewId, parent); // views::CharactersView
    if (viewId == ViewId::locations) return new UnderConstructionView(viewId, parent); // views::LocationsView
    if (viewId == ViewId::props) return new UnderConstructionView(viewId, parent); // views::PropsView
    if (viewId == ViewId::moodboard) return new UnderConstructionView(viewId, parent); // views::MoodBoardView
    if (viewId == ViewId::checklists) return new UnderConstructionView(viewId, parent); // views::ChecklistsView
    if (viewId == ViewId::budget) return new UnderConstructionView(viewId, parent); // views::BudgetView
    if (viewId == ViewId::timeline) return new UnderConstructionView(viewId, parent); // views::TimelineView
    if (viewId == ViewId::documents) return new UnderConstructionView(viewId, parent); // views::DocumentsView
    Q_UNUSED(store);
    Q_UNUSED(state);
    Q_UNUSED(lifecycle);
    return new UnderConstructionView(viewId, parent);
}

} // namespace rq::shell

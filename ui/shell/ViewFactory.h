#pragma once

#include <QString>

class QWidget;

namespace rq::store {
class AppStore;
}
namespace rq::project {
class ProjectLifecycle;
}

namespace rq::shell {

class RootViewState;

// The content of the workspace's content area for a view identifier. Every identifier has its own
// branch; an unknown one shows the under-construction placeholder with its name.
QWidget *renderCurrentView(const QString &viewId, store::AppStore &store, RootViewState &state,
                           project::ProjectLifecycle &lifecycle, QWidget *parent);

} // namespace rq::shell

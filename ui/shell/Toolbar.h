#pragma once

#include <QWidget>

namespace rq::store {
class AppStore;
}
namespace rq::project {
class ProjectLifecycle;
}

namespace rq::theme {
class ElidedLabel;
class IconButton;
}

namespace rq::shell {

class ElementTypeSelect;
class ExportMenu;
class RootViewState;

// The row at the top of every project view: open and save, the title with its unsaved mark and
// the element-type selector, the export menu, the theme switch and the settings.
class Toolbar : public QWidget
{
    Q_OBJECT

public:
    Toolbar(store::AppStore &store, RootViewState &state, project::ProjectLifecycle &lifecycle, QWidget *parent = nullptr);

    // Switches between the light and the dark theme for the running program; the stored setting
    // stays as it is.
    void toggleTheme();


private:
    void showTitle();
    void showSelector();
    void showThemeIcon();

    store::AppStore &m_store;
    RootViewState &m_state;
    project::ProjectLifecycle &m_lifecycle;
    theme::ElidedLabel *m_title;
    ElementTypeSelect *m_selector;
    ExportMenu *m_exportMenu;
    theme::IconButton *m_moon;
    theme::IconButton *m_sun;
};

} // namespace rq::shell

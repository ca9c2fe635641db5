#pragma once

#include <QPointer>
#include <QWidget>

namespace rq::store {
class AppStore;
}

namespace rq::theme {
class IconButton;
class MenuKeys;
}

namespace rq::shell {

class RootViewState;

// The export area: the "Export Options" button and, while the root's export menu is open, its
// drop-down right below it. A mouse press anywhere outside the area closes the menu before the
// press takes effect. While the drop-down is open, Up and Down move through its entries, Enter
// chooses, Escape closes it, and no other key reaches the view.
class ExportMenu : public QWidget
{
    Q_OBJECT

public:
    ExportMenu(store::AppStore &store, RootViewState &state, QWidget *parent = nullptr);
    ~ExportMenu() override;


    // Whether a widget lies inside the export area (the button, the drop-down or their children).
    bool contains(const QWidget *widget) const;
    // Clears the open flag when the pressed widget lies outside the export area.
    void closeExportMenuOnOutsideClick(const QWidget *pressed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showMenu(bool open);
    void placeDropDown();

    store::AppStore &m_store;
    RootViewState &m_state;
    theme::IconButton *m_button;
    QPointer<QWidget> m_dropDown;
    theme::MenuKeys *m_keys;
};

} // namespace rq::shell

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace rq::store {
class AppStore;
}

namespace rq::theme {
class IconButton;
}

namespace rq::shell {


// One entry of the side bar: the view it switches to, its label and its icon.
struct SidebarEntry
{
    QString id;
    QString label;
    QString icon;
};

const QList<SidebarEntry> &sidebarEntries();

// The workspace's navigation column: "Close Project" and one entry per project view.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    explicit Sidebar(store::AppStore &store, QWidget *parent = nullptr);

    void closeProject();

private:
    void showCurrentView(const QString &view);

    store::AppStore &m_store;
    QList<theme::IconButton *> m_entries;
};

} // namespace rq::shell

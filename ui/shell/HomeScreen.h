/*
 * Declares the start screen widget. It holds the store and the project lifecycle by reference, so
 * both must outlive it. Private builders lay out a header, a grid of cards and a recent-projects
 * column, and the recent list is kept as a store value.
 */
#pragma once

#include "ui/core/Value.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}
namespace rq::project {
class ProjectLifecycle;
}

namespace rq::shell {

// The start screen: New Project, Open Project, the recent list and the way to the settings.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    HomeScreen(store::AppStore &store, project::ProjectLifecycle &lifecycle, QWidget *parent = nullptr);

    QCoro::Task<> chooseProjectToOpen();

private:
    QHBoxLayout *buildHeader(QWidget *content);
    QGridLayout *buildCards(QWidget *content);
    void buildRecentList(QVBoxLayout *column, QWidget *content);
    void showRecentProjects();
    void removeRecent(const QString &path);
    QList<QWidget *> recentRows() const;

    store::AppStore &m_store;
    project::ProjectLifecycle &m_lifecycle;
    // Starts as an empty array rather than a null value.
    core::Value m_recentProjects = core::Value::emptyArray();
    QVBoxLayout *m_recentList = nullptr;
};

} // namespace rq::shell

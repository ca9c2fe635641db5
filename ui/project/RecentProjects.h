#pragma once

#include "ui/core/Value.h"
#include "ui/platform/KeyValueStore.h"

#include <QString>

namespace rq::project {

inline const QString recentProjectsKey = QStringLiteral("reelquill_recent_projects");

// Puts a project at the top of the stored list (newest first, unique by path, at most 10).
// Failures are logged and never reach the caller.
void addRecentProject(platform::KeyValueStore &storage, const QString &path, const QString &title);
// The stored list as it stands (an array value; empty on absence or a parse failure, which is logged).
core::Value loadRecentProjects(const platform::KeyValueStore &storage);
// The shown list without the entries of `path`, written back; yields the list to show.
core::Value removeRecentProject(platform::KeyValueStore &storage, const core::Value &shownList, const QString &path);

} // namespace rq::project

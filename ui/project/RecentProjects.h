#pragma once

#include "ui/core/Value.h"
#include "ui/platform/KeyValueStore.h"

#include <QString>

#include <cstddef>

namespace rq::project {

inline const QString recentProjectsKey = QStringLiteral("reelquill_recent_projects");

// The longest title the list keeps, in characters: a title is cut to it when it is stored, and
// when a list stored before is read. A project's title can be of any length, and every start of
// the program reads and shows the list.
inline constexpr std::size_t longestTitle = 1000;

// Puts a project at the top of the stored list (newest first, unique by path, at most 10).
// Failures are logged and never reach the caller.
void addRecentProject(platform::KeyValueStore &storage, const QString &path, const QString &title);
// The stored list as it stands (an array value; empty on absence or a parse failure, which is logged).
// Titles longer than the list keeps are cut, and the cut list is stored in place of the old one.
core::Value loadRecentProjects(platform::KeyValueStore &storage);
// The shown list without the entries of `path`, written back; yields the list to show.
core::Value removeRecentProject(platform::KeyValueStore &storage, const core::Value &shownList, const QString &path);

} // namespace rq::project

#pragma once

#include <QString>
#include <QStringList>

namespace rq::store::ViewId {

// View identifiers are plain strings in data and code; the order after "home" is the side bar's.
inline const QString home = QStringLiteral("home");
inline const QString dashboard = QStringLiteral("dashboard");
inline const QString script = QStringLiteral("script");
inline const QString characters = QStringLiteral("characters");
inline const QString locations = QStringLiteral("locations");
inline const QString props = QStringLiteral("props");
inline const QString moodboard = QStringLiteral("moodboard");
inline const QString checklists = QStringLiteral("checklists");
inline const QString budget = QStringLiteral("budget");
inline const QString timeline = QStringLiteral("timeline");
inline const QString documents = QStringLiteral("documents");

inline QStringList workspaceViews()
{
    return {dashboard, script, characters, locations, props, moodboard, checklists, budget, timeline, documents};
}

} // namespace rq::store::ViewId

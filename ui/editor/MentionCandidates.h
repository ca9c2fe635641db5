#pragma once

#include "ui/core/Value.h"

#include <QList>
#include <QString>

#include <optional>

namespace rq::editor {

// The kind of record a name suggestion stands for; shown as a badge, never stored.
enum class MentionKind { Character, Prop, Location };

QString mentionKindName(MentionKind kind);

// One name suggestion: the record's id, its name and its kind.
struct MentionItem
{
    core::Value id;
    QString label;
    MentionKind type = MentionKind::Character;
};

inline constexpr int maxMentionCandidates = 10;

// The records whose name contains the query, ignoring case: characters in their order, then props,
// then locations, at most ten. A missing list counts as empty; a record whose name is missing or
// not text makes the whole query fail (no value), which the list shows as "No result found".
std::optional<QList<MentionItem>> findMentionCandidates(const core::Value &projectData, const QString &query);

} // namespace rq::editor

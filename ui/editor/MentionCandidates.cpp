/*
 * Builds the name suggestions for a query by walking the project data's character, prop and
 * location arrays in that fixed order. Names are matched ignoring case, and additions stop at the
 * cap while every record is still checked.
 */
#include "ui/editor/MentionCandidates.h"

namespace rq::editor {

using core::Value;

QString mentionKindName(MentionKind kind)
{
    switch (kind) {
    case MentionKind::Character: return QStringLiteral("Character");
    case MentionKind::Prop: return QStringLiteral("Prop");
    case MentionKind::Location: return QStringLiteral("Location");
    }
    // Reached only for a value outside the three enumerators, which gets an empty name.
    return {};
}

std::optional<QList<MentionItem>> findMentionCandidates(const Value &projectData, const QString &query)
{
    static const std::pair<const char *, MentionKind> lists[] = {
        {"characters", MentionKind::Character},
        {"props", MentionKind::Prop},
        {"locations", MentionKind::Location},
    };
    const QString needle = query.toLower();
    QList<MentionItem> found;
    for (const auto &[key, kind] : lists) {
        const Value &records = projectData[key];
        if (!records.isArray())
            continue;
        for (const Value &record : records.items()) {
            // Every record is looked at, also after the tenth match: a nameless record fails the
            // query wherever it stands, as building the whole list first would.
            const Value &name = record["name"];
            if (!name.isString())
                return std::nullopt;
            if (found.size() >= maxMentionCandidates)
                continue;
            const QString label = name.toQString();
            // An empty query matches every record. For example, with three characters and twenty
            // props, the result is the three characters followed by the first seven props.
            if (needle.isEmpty() || label.toLower().contains(needle)) {
                found.push_back({record["id"], label, kind});
            }
        }
    }
    return found;
}

} // namespace rq::editor

#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <optional>

namespace rq::views {

// Copy-on-write edits of a production list: each yields a new list sharing every untouched record.
// Anything that is not a list counts as an empty list.

// The place of the first record whose `id` is `id`; -1 when none.
long indexOfRecord(const core::Value &list, const QString &id);
const core::Value &recordWithId(const core::Value &list, const QString &id);

// A record id from the clock that no record of `list` holds yet (one millisecond on when taken).
QString newUniqueRecordId(const core::Value &list);

[[nodiscard]] core::Value withRecordAppended(const core::Value &list, const core::Value &record);
// The record's fields with `changes` put over them; nullopt when no record has the id.
[[nodiscard]] std::optional<core::Value> withRecordChanged(const core::Value &list, const QString &id,
                                                           const core::Value &changes);
[[nodiscard]] std::optional<core::Value> withRecordRemoved(const core::Value &list, const QString &id);

} // namespace rq::views

#pragma once

#include "ui/core/Value.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rq::store {
class AppStore;
}

namespace rq::views {

// Copy-on-write edits of a production list: each yields a new list sharing every untouched record.
// Anything that is not a list counts as an empty list.

// The changes that set one field of a record.
core::Value fieldChange(std::string field, core::Value value);

// The place of the first record whose `id` is `id`; -1 when none.
long indexOfRecord(const core::Value &list, const QString &id);
const core::Value &recordWithId(const core::Value &list, const QString &id);

// A record id from the clock that no record of `list` holds yet (one millisecond on when taken).
QString newUniqueRecordId(const core::Value &list);

[[nodiscard]] core::Value withRecordAppended(const core::Value &list, const core::Value &record);
[[nodiscard]] core::Value withRecordsAppended(const core::Value &list, const core::Array &records);
// The record's fields with `changes` put over them; nullopt when no record has the id.
[[nodiscard]] std::optional<core::Value> withRecordChanged(const core::Value &list, const QString &id,
                                                           const core::Value &changes);
[[nodiscard]] std::optional<core::Value> withRecordRemoved(const core::Value &list, const QString &id);
// The list with the record at `index` and its neighbour at index + offset exchanged; nullopt when
// either place falls outside the list.
[[nodiscard]] std::optional<core::Value> withRecordMoved(const core::Value &list, long index, long offset);

// One list of the project data, the one under `key`, as the store holds it now: the records are
// read from the store's state at each call, and each change writes the whole new list back through
// `updateProjectData` under that key. A change that finds no record to change writes nothing.
class ListSlice
{
public:
    using MakeRecord = std::function<core::Value(const QString &id)>;

    ListSlice(store::AppStore &store, std::string key);
    // The list in the field `field` of this slice's record `id` (a checklist's tasks): each change
    // writes that record anew, with the new list in the field, through this slice. Without the
    // record the list is empty and a change writes nothing.
    ListSlice inRecord(const QString &id, std::string field) const;

    core::Value records() const;
    core::Value record(const QString &id) const;

    // Appends the record `make` builds for a new unique id; yields that id.
    QString appendNew(const MakeRecord &make) const;
    void append(const core::Array &records) const;
    bool change(const QString &id, const core::Value &changes) const;
    bool remove(const QString &id) const;
    bool move(long index, long offset) const;
    void write(const core::Value &list) const;

private:
    bool writeIfAny(const std::optional<core::Value> &list) const;

    store::AppStore *m_store;
    std::string m_key;
    std::shared_ptr<const ListSlice> m_outer;
    QString m_outerId;
};

// Asks `question` with askConfirm and, on yes, removes the record `id` from `list`; nothing when
// the answer is no or `asker` (the view that asks) has gone meanwhile.
QCoro::Task<> removeOnYes(ListSlice list, QPointer<const QObject> asker, QString question, QString id);
// The same, answering the place the record had when it was removed, or nullopt when nothing was.
QCoro::Task<std::optional<long>> removeOnYesAt(ListSlice list, QPointer<const QObject> asker, QString question,
                                               QString id);

} // namespace rq::views

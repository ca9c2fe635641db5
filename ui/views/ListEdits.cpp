/*
 * Edits lists of records held as core::Value without changing the original: each free function
 * finds, appends, merges, removes or swaps records and returns a new list, or nullopt when it has
 * nothing to change. ListSlice reads its list each time, either from the store's project data
 * under its key or from a field of one record of an outer slice. It applies one of these functions
 * and writes the whole result back, so a nested slice's write becomes a change to its outer record
 * and, in the end, an updateProjectData call. removeOnYes and removeOnYesAt wait for a
 * confirmation and then remove through a slice.
 */
#include "ui/views/ListEdits.h"

#include "ui/core/RecordId.h"
#include "ui/platform/PageServices.h"
#include "ui/store/AppStore.h"

#include <QDateTime>

namespace rq::views {

// Builds a one-key object, the form that withRecordChanged and ListSlice::change merge over a
// record.
core::Value fieldChange(std::string field, core::Value value)
{
    return core::Value::object({{std::move(field), std::move(value)}});
}

long indexOfRecord(const core::Value &list, const QString &id)
{
    // Converting once keeps the loop to std::string comparisons, with no QString conversion per
    // record.
    const std::string wanted = id.toStdString();
    const core::Array &records = list.items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A record without a string id never matches; with duplicate ids only the first one
        // counts.
        const core::Value &recordId = records[i]["id"];
        if (recordId.isString() && recordId.toStdString() == wanted)
            return long(i);
    }
    return -1;
}

const core::Value &recordWithId(const core::Value &list, const QString &id)
{
    // A function-local static, so the reference returned when no record matches stays valid after
    // the call.
    static const core::Value none;
    const long index = indexOfRecord(list, id);
    return index < 0 ? none : list.items()[std::size_t(index)];
}

QString newUniqueRecordId(const core::Value &list)
{
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString id = core::recordIdAt(now);
    // If the clock's id is taken, later milliseconds are tried: at 1000 ms with ids for 1000 and
    // 1001 already present, the result is recordIdAt(1002).
    while (indexOfRecord(list, id) >= 0)
        id = core::recordIdAt(++now);
    return id;
}

core::Value withRecordAppended(const core::Value &list, const core::Value &record)
{
    // A value that is not an array is replaced by an empty array, so appending to absent data
    // starts a new list.
    return (list.isArray() ? list : core::Value::emptyArray()).appended(record);
}

core::Value withRecordsAppended(const core::Value &list, const core::Array &records)
{
    return (list.isArray() ? list : core::Value::emptyArray()).appended(records);
}

std::optional<core::Value> withRecordChanged(const core::Value &list, const QString &id, const core::Value &changes)
{
    const long index = indexOfRecord(list, id);
    if (index < 0)
        return std::nullopt;
    const core::Value &record = list.items()[std::size_t(index)];
    // Only the entry at that index is replaced, and it holds the record with `changes` merged over
    // it.
    return list.replacedAt(std::size_t(index), record.merged(changes));
}

std::optional<core::Value> withRecordRemoved(const core::Value &list, const QString &id)
{
    const long index = indexOfRecord(list, id);
    if (index < 0)
        return std::nullopt;
    return list.removedAt(std::size_t(index));
}

std::optional<core::Value> withRecordMoved(const core::Value &list, long index, long offset)
{
    // With size 3, index 2 and offset 1 give target 3 and nullopt; index 1 and offset -1 swap
    // entries 0 and 1.
    const long target = index + offset;
    const long size = long(list.items().size());
    if (index < 0 || index >= size || target < 0 || target >= size)
        return std::nullopt;
    // Both entries are kept before the first replacement, which overwrites the moving entry at
    // `index`.
    const core::Value moving = list.at(std::size_t(index));
    const core::Value neighbour = list.at(std::size_t(target));
    return list.replacedAt(std::size_t(index), neighbour).replacedAt(std::size_t(target), moving);
}

ListSlice::ListSlice(store::AppStore &store, std::string key) : m_store(&store), m_key(std::move(key)) {}

ListSlice ListSlice::inRecord(const QString &id, std::string field) const
{
    ListSlice inner(*m_store, std::move(field));
    // The inner slice holds its own shared copy of this slice, so it does not depend on the object
    // it was made from.
    inner.m_outer = std::make_shared<const ListSlice>(*this);
    inner.m_outerId = id;
    return inner;
}

core::Value ListSlice::records() const
{
    // The outer record is looked up anew on each read, so the inner list follows the store's
    // current state.
    if (m_outer)
        return m_outer->record(m_outerId)[m_key];
    return m_store->state().projectData[m_key];
}

core::Value ListSlice::record(const QString &id) const
{
    return recordWithId(records(), id);
}

QString ListSlice::appendNew(const MakeRecord &make) const
{
    const core::Value list = records();
    // The id is checked against the same list read that the append builds on.
    const QString id = newUniqueRecordId(list);
    write(withRecordAppended(list, make(id)));
    return id;
}

void ListSlice::append(const core::Array &added) const
{
    write(withRecordsAppended(records(), added));
}

bool ListSlice::change(const QString &id, const core::Value &changes) const
{
    return writeIfAny(withRecordChanged(records(), id, changes));
}

bool ListSlice::remove(const QString &id) const
{
    return writeIfAny(withRecordRemoved(records(), id));
}

bool ListSlice::move(long index, long offset) const
{
    return writeIfAny(withRecordMoved(records(), index, offset));
}

void ListSlice::write(const core::Value &list) const
{
    // For a nested slice this object becomes the `changes` merged into the outer record; if that
    // record has gone, the outer change finds nothing and the write is dropped.
    const core::Value part = core::Value::object({{m_key, list}});
    if (m_outer)
        m_outer->change(m_outerId, part);
    else
        m_store->updateProjectData(part);
}

bool ListSlice::writeIfAny(const std::optional<core::Value> &list) const
{
    if (!list)
        return false;
    write(*list);
    return true;
}

QCoro::Task<> removeOnYes(ListSlice list, QPointer<const QObject> asker, QString question, QString id)
{
    const bool yes = co_await platform::askConfirm(std::move(question));
    // The await may end after the asking view is destroyed, so the QPointer is checked. The slice
    // is a by-value parameter, so it lives in the coroutine frame.
    if (asker && yes)
        list.remove(id);
}

QCoro::Task<std::optional<long>> removeOnYesAt(ListSlice list, QPointer<const QObject> asker, QString question,
                                               QString id)
{
    const bool yes = co_await platform::askConfirm(std::move(question));
    if (!asker || !yes)
        co_return std::nullopt;
    // The place is read before removing, because the record has no place once it is gone.
    const long place = indexOfRecord(list.records(), id);
    if (place < 0 || !list.remove(id))
        co_return std::nullopt;
    co_return place;
}

} // namespace rq::views

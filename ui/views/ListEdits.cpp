#include "ui/views/ListEdits.h"

#include "ui/core/RecordId.h"

#include <QDateTime>

namespace rq::views {

long indexOfRecord(const core::Value &list, const QString &id)
{
    const std::string wanted = id.toStdString();
    const core::Array &records = list.items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const core::Value &recordId = records[i]["id"];
        if (recordId.isString() && recordId.toStdString() == wanted)
            return long(i);
    }
    return -1;
}

const core::Value &recordWithId(const core::Value &list, const QString &id)
{
    static const core::Value none;
    const long index = indexOfRecord(list, id);
    return index < 0 ? none : list.items()[std::size_t(index)];
}

QString newUniqueRecordId(const core::Value &list)
{
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString id = core::recordIdAt(now);
    while (indexOfRecord(list, id) >= 0)
        id = core::recordIdAt(++now);
    return id;
}

core::Value withRecordAppended(const core::Value &list, const core::Value &record)
{
    return (list.isArray() ? list : core::Value::emptyArray()).appended(record);
}

std::optional<core::Value> withRecordChanged(const core::Value &list, const QString &id, const core::Value &changes)
{
    const long index = indexOfRecord(list, id);
    if (index < 0)
        return std::nullopt;
    const core::Value &record = list.items()[std::size_t(index)];
    return list.replacedAt(std::size_t(index), record.merged(changes));
}

std::optional<core::Value> withRecordRemoved(const core::Value &list, const QString &id)
{
    const long index = indexOfRecord(list, id);
    if (index < 0)
        return std::nullopt;
    return list.removedAt(std::size_t(index));
}

} // namespace rq::views

#include "ui/project/RecentProjects.h"

#include "ui/core/Json.h"
#include "ui/platform/PageServices.h"

#include <QDateTime>

#include <stdexcept>

namespace rq::project {

using core::Value;

namespace {

constexpr std::size_t maximumEntries = 10;

std::string storedListText(const platform::KeyValueStore &storage)
{
    const std::optional<QString> stored = storage.read(recentProjectsKey);
    if (!stored || stored->isEmpty())
        return "[]";
    return stored->toStdString();
}

void writeList(platform::KeyValueStore &storage, const Value &list)
{
    storage.write(recentProjectsKey, QString::fromStdString(core::writeJson(list)));
}

bool hasPath(const Value &entry, const std::string &path)
{
    return entry["path"].isString() && entry["path"].toStdString() == path;
}

} // namespace

void addRecentProject(platform::KeyValueStore &storage, const QString &path, const QString &title)
{
    if (path.isEmpty())
        return;
    try {
        const Value stored = core::parseJson(storedListText(storage));
        if (!stored.isArray())
            throw std::runtime_error("The stored recent projects are not a list");
        const std::string pathText = path.toStdString();
        core::Array next;
        next.reserve(maximumEntries);
        next.push_back(Value::object({
            {"path", path},
            {"title", title.isEmpty() ? QStringLiteral("Untitled Project") : title},
            {"lastOpened", double(QDateTime::currentMSecsSinceEpoch())},
        }));
        for (const Value &entry : stored.items()) {
            if (entry.isNull())
                throw std::runtime_error("A stored recent project is null");
            if (next.size() < maximumEntries && !hasPath(entry, pathText))
                next.push_back(entry);
        }
        writeList(storage, Value(std::move(next)));
    } catch (const std::exception &error) {
        platform::logError(QString::fromUtf8(error.what()));
    }
}

Value loadRecentProjects(const platform::KeyValueStore &storage)
{
    try {
        Value list = core::parseJson(storedListText(storage));
        if (list.isArray())
            return list;
        platform::logError(QStringLiteral("Failed to load recent projects: the stored value is not a list"));
    } catch (const core::JsonParseError &error) {
        platform::logError(QStringLiteral("Failed to load recent projects: ") + QString::fromUtf8(error.what()));
    }
    return Value::emptyArray();
}

Value removeRecentProject(platform::KeyValueStore &storage, const Value &shownList, const QString &path)
{
    const std::string pathText = path.toStdString();
    core::Array rest;
    for (const Value &entry : shownList.items()) {
        if (!hasPath(entry, pathText))
            rest.push_back(entry);
    }
    Value list(std::move(rest));
    try {
        writeList(storage, list);
    } catch (const std::exception &error) {
        platform::logError(QString::fromUtf8(error.what()));
    }
    return list;
}

} // namespace rq::project

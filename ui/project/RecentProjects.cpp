#include "ui/project/RecentProjects.h"

#include "ui/core/Json.h"
#include "ui/platform/PageServices.h"

#include <QDateTime>

#include <stdexcept>

namespace rq::project {

using core::Value;

namespace {

constexpr std::size_t maximumEntries = 10;

// The start of a UTF-8 text of at most `longestTitle` characters, cut before a character, never
// inside one.
std::string_view cutToLongestTitle(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == longestTitle)
            return text.substr(0, at);
    }
    return text;
}

// The entry with its title cut to the longest the list keeps; the entry itself when it is short
// enough or not a record with a title.
Value withTitleCut(const Value &entry)
{
    if (!entry.isObject() || !entry["title"].isString())
        return entry;
    const std::string &title = entry["title"].toStdString();
    if (title.size() <= longestTitle) // never more characters than bytes
        return entry;
    const std::string_view cut = cutToLongestTitle(title);
    return cut.size() == title.size() ? entry : entry.with("title", Value(cut));
}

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

void storeCutList(platform::KeyValueStore &storage, const Value &list)
{
    try {
        writeList(storage, list);
    } catch (const std::exception &error) {
        platform::logError(QString::fromUtf8(error.what()));
    }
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
        next.push_back(withTitleCut(Value::object({
            {"path", path},
            {"title", title.isEmpty() ? QStringLiteral("Untitled Project") : title},
            {"lastOpened", double(QDateTime::currentMSecsSinceEpoch())},
        })));
        for (const Value &entry : stored.items()) {
            if (entry.isNull())
                throw std::runtime_error("A stored recent project is null");
            if (next.size() < maximumEntries && !hasPath(entry, pathText))
                next.push_back(withTitleCut(entry));
        }
        writeList(storage, Value(std::move(next)));
    } catch (const std::exception &error) {
        platform::logError(QString::fromUtf8(error.what()));
    }
}

Value loadRecentProjects(platform::KeyValueStore &storage)
{
    try {
        const Value list = core::parseJson(storedListText(storage));
        if (list.isArray()) {
            // A list stored by an older version may hold titles of any length. They are shown cut,
            // and the list is stored cut in its place, so that no later start reads them again.
            core::Array shown;
            shown.reserve(list.size());
            bool cut = false;
            for (const Value &entry : list.items()) {
                shown.push_back(withTitleCut(entry));
                cut = cut || !shown.back().isSameAs(entry);
            }
            Value result(std::move(shown));
            if (cut)
                storeCutList(storage, result);
            return result;
        }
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

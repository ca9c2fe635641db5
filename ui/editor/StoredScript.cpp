/*
 * Converts between the stored form of a script and the editor's document value. openStoredScript
 * picks how to read the stored value from its type. changedStoredScript filters out stored values
 * that only echo the document the editor already holds, and reads the rest. holdSameBlocks
 * compares two documents block by block, trying identity before deep equality.
 */
#include "ui/editor/StoredScript.h"

#include "ui/core/Json.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/platform/PageServices.h"
#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"

namespace rq::editor {

using core::Value;

OpenedScript openStoredScript(const Value &stored)
{
    OpenedScript opened;
    // An empty string falls through to the sample script, just like null. Values that are neither
    // strings nor objects also get the sample.
    if (stored.isString() && !stored.toStdString().empty()) {
        opened.document = readScriptHtml(stored.toQString());
    } else if (stored.isObject()) {
        if (auto read = script::readScriptDocument(stored, &opened.error)) {
            opened.document = *read;
        } else {
            // The reader's message is left in opened.error, and an empty document is shown in
            // place of the stored one.
            opened.document = script::emptyScriptDocument();
            opened.readable = false;
        }
    } else {
        opened.document = readScriptHtml(script::sampleScript());
    }
    return opened;
}

std::optional<Value> changedStoredScript(const Value &stored, const Value &held)
{
    if (stored.isMissing() || stored.isNull() || (stored.isString() && stored.toStdString().empty()))
        return std::nullopt;
    const std::string heldJson = core::writeJson(held);
    // A string is compared as it stands with the JSON of held, so a string holding that exact JSON
    // counts as unchanged too.
    const std::string given = stored.isString() ? stored.toStdString() : core::writeJson(stored);
    if (given == heldJson)
        return std::nullopt;
    // A string that equals held written out as HTML is only an echo of the editor's own content.
    if (stored.isString() && stored.toQString() == writeScriptHtml(held))
        return std::nullopt;
    if (stored.isString())
        return readScriptHtml(stored.toQString());
    if (auto read = script::readScriptDocument(stored))
        return read;
    platform::logError(QStringLiteral("The new script cannot be read; the editor keeps its content"));
    return std::nullopt;
}

bool holdSameBlocks(const Value &a, const Value &b)
{
    const Value &left = a["content"];
    const Value &right = b["content"];
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const Value &x = left.at(i);
        const Value &y = right.at(i);
        // The identity check is cheap and covers the cached blocks; only blocks that differ in
        // identity are compared in depth.
        if (!x.isSameAs(y) && !(x == y))
            return false;
    }
    return true;
}

} // namespace rq::editor

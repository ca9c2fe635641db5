/*
 * Flattens a script document into one ScriptLine per leaf block. scriptLines walks the top-level
 * blocks and hands containers to collect, which recurses and passes lists to collectList. A prefix
 * travels down the recursion and lands only on the first leaf of its container; later leaves get
 * just the indent.
 */
#include "ui/export/ScriptBlocks.h"

namespace rq::exporting {

namespace {

// Types whose content is blocks rather than inline nodes; every other type is treated as a leaf.
bool holdsBlocks(const core::Value &node)
{
    const std::string &type = node["type"].toStdString();
    return type == "blockquote" || type == "bulletList" || type == "orderedList" || type == "listItem";
}

void collect(const core::Value &node, const QString &marker, const QString &indent, std::vector<ScriptLine> &out);

void collectList(const core::Value &list, const QString &indent, std::vector<ScriptLine> &out)
{
    const bool ordered = list["type"].toStdString() == "orderedList";
    // Numbering starts at the list's start attribute, 1 without one. Start 3 gives "3. ", then "4.
    // ". Bullet lists use "- " for every item.
    double number = list["attrs"]["start"].toNumber(1);
    for (const core::Value &item : list["content"].items()) {
        const QString marker = ordered ? QString::number(qint64(number)) + QStringLiteral(". ") : QStringLiteral("- ");
        number += 1;
        bool first = true;
        for (const core::Value &child : item["content"].items()) {
            // The item's first block carries the marker; what follows it inside the item lines up
            // under the item's text, nested lists one level further in.
            if (first)
                collect(child, indent + marker, indent + QStringLiteral("  "), out);
            else
                collect(child, indent + QStringLiteral("  "), indent + QStringLiteral("  "), out);
            first = false;
        }
        if (first) // an item without blocks still shows its marker
            out.push_back({QStringLiteral("paragraph"), indent + marker});
    }
}

void collect(const core::Value &node, const QString &prefix, const QString &indent, std::vector<ScriptLine> &out)
{
    // Non-object entries in a content list are skipped without a line.
    if (!node.isObject())
        return;
    const std::string &type = node["type"].toStdString();
    if (type == "bulletList" || type == "orderedList") {
        collectList(node, indent, out);
        return;
    }
    if (holdsBlocks(node)) {
        bool first = true;
        for (const core::Value &child : node["content"].items()) {
            // The first child keeps the caller's prefix, such as an item marker when a quotation
            // opens a list item; the rest line up under the indent.
            collect(child, first ? prefix : indent, indent, out);
            first = false;
        }
        return;
    }
    out.push_back({node["type"].toQString(), prefix + blockLineText(node)});
}

} // namespace

QString blockLineText(const core::Value &block)
{
    QString text;
    // Inline nodes of other types add nothing; a block without content gives an empty string.
    for (const core::Value &node : block["content"].items()) {
        const std::string &type = node["type"].toStdString();
        if (type == "text") {
            text += node["text"].toQString();
        } else if (type == "mention") {
            const core::Value &attrs = node["attrs"];
            text += attrs["label"].isString() ? attrs["label"].toQString() : attrs["id"].toQString();
        } else if (type == "hardBreak") {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

std::vector<ScriptLine> scriptLines(const core::Value &script)
{
    std::vector<ScriptLine> lines;
    const core::Value &content = script["content"];
    if (!content.isArray())
        return lines;
    // One line per top-level block is only a first guess: containers may add several lines or
    // none.
    lines.reserve(content.size());
    for (const core::Value &block : content.items()) {
        if (holdsBlocks(block))
            collect(block, QString(), QString(), lines);
        else
            lines.push_back({block["type"].toQString(), blockLineText(block)});
    }
    return lines;
}

} // namespace rq::exporting

#include "ui/script/ScriptBlocks.h"

#include "ui/script/NodeNames.h"
#include "ui/script/ScriptDocument.h"

#include <string_view>

namespace rq::script {

namespace {

using Visit = std::function<void(const ScriptBlock &)>;

// The kinds are compared as views of known length, so that a block of another kind costs a few
// length checks: the walk meets every block of the script.
bool isList(std::string_view type)
{
    return type == std::string_view(NodeType::bulletList) || type == std::string_view(NodeType::orderedList);
}

bool holdsBlocks(std::string_view type)
{
    return isList(type) || type == std::string_view(NodeType::blockquote)
           || type == std::string_view(NodeType::listItem);
}

void walk(const core::Value &node, const QString &prefix, const QString &indent, const Visit &visit);

void walkList(const core::Value &list, const QString &indent, const Visit &visit)
{
    static const std::string paragraph = NodeType::paragraph;
    const bool ordered = list["type"].toStdString() == NodeType::orderedList;
    double number = list["attrs"]["start"].toNumber(1);
    const QString inner = indent + QStringLiteral("  ");
    for (const core::Value &item : list["content"].items()) {
        const QString marker = indent + (ordered ? QString::number(qint64(number)) + QStringLiteral(". ") : QStringLiteral("- "));
        number += 1;
        bool first = true;
        for (const core::Value &child : item["content"].items()) {
            // The item's first block carries the marker; what follows it inside the item lines up
            // under the item's text, nested lists one level further in.
            walk(child, first ? marker : inner, inner, visit);
            first = false;
        }
        if (first) // an item without blocks still shows its marker
            visit({item, paragraph, marker});
    }
}

void walk(const core::Value &node, const QString &prefix, const QString &indent, const Visit &visit)
{
    if (!node.isObject())
        return;
    const std::string &type = node["type"].toStdString();
    if (isList(type)) {
        walkList(node, indent, visit);
        return;
    }
    if (holdsBlocks(type)) {
        bool first = true;
        for (const core::Value &child : node["content"].items()) {
            walk(child, first ? prefix : indent, indent, visit);
            first = false;
        }
        return;
    }
    visit({node, type, prefix});
}

} // namespace

QString blockText(const core::Value &block, MentionText mention)
{
    QString text;
    for (const core::Value &node : block["content"].items()) {
        const std::string &type = node["type"].toStdString();
        if (type == NodeType::text) {
            text += node["text"].toQString();
        } else if (type == NodeType::mention) {
            const core::Value &attrs = node["attrs"];
            if (mention == MentionText::TriggerAndLabel)
                text += mentionDisplayText(attrs);
            else
                text += attrs["label"].isString() ? attrs["label"].toQString() : attrs["id"].toQString();
        } else if (type == NodeType::hardBreak) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

void forEachBlock(const core::Value &script, const Visit &visit)
{
    static const QString noPrefix;
    const core::Value &content = script["content"];
    if (!content.isArray())
        return;
    for (const core::Value &block : content.items()) {
        if (block.isObject())
            walk(block, noPrefix, noPrefix, visit);
        else
            visit({block, block["type"].toStdString(), noPrefix});
    }
}

} // namespace rq::script

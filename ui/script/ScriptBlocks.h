#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <functional>
#include <string>

namespace rq::script {

// One block of a stored script as the walk meets it. The references hold only during the visit.
struct ScriptBlock
{
    const core::Value &node;
    // The block's kind name; empty for a top-level entry that is not a node.
    const std::string &type;
    // What stands before the block's text in a list: the item's marker ("- ", "3. ") before its
    // first block, two spaces for each enclosing list level; empty outside lists.
    const QString &listPrefix;
};

// How a mention reads in a block's text.
enum class MentionText {
    Label,           // its label, its id when it has no label
    TriggerAndLabel, // the trigger character before that, as the editor draws it
};

// A block's own text: its text nodes in order, each mention as `mention` says, a hard break as a
// line feed. Marks are dropped; blocks held inside it contribute nothing.
QString blockText(const core::Value &block, MentionText mention);

// Walks the blocks of a stored script in document order, without copying any of it, and calls
// `visit` for every block that holds text of its own. Quotations, lists and list items are walked
// into rather than visited: the blocks inside them are visited with their list prefix, and a list
// item without blocks is visited as a paragraph (its node the item) so that its marker still shows.
// Entries of a quotation or list that are not nodes are passed over. Nothing is visited when the
// script has no `content` list (null, an old HTML string).
void forEachBlock(const core::Value &script, const std::function<void(const ScriptBlock &)> &visit);

} // namespace rq::script

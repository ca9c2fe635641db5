#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <vector>

namespace rq::exporting {

// One block of the script as both exports lay it out: its type and its own line text.
struct ScriptLine
{
    QString type;
    QString text;
};

// The line text of a block: its text nodes in order, a mention as its label (its id when it has no
// label), a hard break as a line feed. Marks are dropped.
QString blockLineText(const core::Value &block);

// The script's blocks in order; an empty list when the script is not a document with a `content`
// list (null, an old HTML string). Blocks that hold other blocks (quotations, lists) contribute the
// blocks inside them, list items with a "- " or "N. " marker, nested lists indented by two spaces.
std::vector<ScriptLine> scriptLines(const core::Value &script);

} // namespace rq::exporting

#pragma once

#include "ui/core/Value.h"

#include <QList>
#include <QString>

class QTextBlock;
class QTextCursor;

namespace rq::editor {

struct Container;

// The document's default block kind.
QString paragraphKind();

// The text blocks that the selection touches, from the one holding its start to the one holding
// its end.
QList<QTextBlock> blocksOfSelection(const QTextCursor &cursor);
// The stored attributes of a block's kind (a heading's level, a code block's language); missing
// for kinds without attributes.
core::Value attrsOfBlock(const QTextBlock &block);
// Where the innermost list stands among a block's containers (outermost first); -1 outside lists.
int listIndex(const QList<Container> &containers);

} // namespace rq::editor

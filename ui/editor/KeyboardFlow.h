#pragma once

#include <QString>

#include <optional>

class QTextCursor;

namespace rq::editor {

class ScriptTextDocument;

// The screenplay flow of Enter and Tab: the kinds they choose (the Enter table and the Tab cycle
// of ElementType) and the edits that give blocks those kinds. The edits run inside the caller's
// editing step.

// The kind of the block that Enter starts at `caret`: only for a plain caret after all of its
// block's content, and only where the Enter table gives a kind; otherwise the engine's own Enter.
std::optional<QString> kindAfterEnter(const QTextCursor &caret);
// Splits the block at the cursor: a new block of `newKind` follows in the same containers (a list
// item as a new item) and the caret moves into it, keeping the marks at the caret but a link.
void splitBlock(const ScriptTextDocument &document, QTextCursor &cursor, const QString &newKind);

// The kind that Tab (`forward`) or Shift-Tab gives the selection: the next or previous kind after
// that of the block holding the selection's start.
QString kindAfterTab(const QTextCursor &selection, bool forward);
// Gives every block that the selection touches `kind`, keeping its content; a block leaves its
// list first where a list item could not begin with that kind. Rules stay rules.
void setKindOfBlocks(const ScriptTextDocument &document, QTextCursor &cursor, const QString &kind);

} // namespace rq::editor

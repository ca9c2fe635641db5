#pragma once

class QTextCursor;

namespace rq::editor {

class ScriptTextDocument;

// The editing engine's own Enter, Backspace and Delete, for the keys that no other handler takes.
// Each runs inside the caller's editing step.

// Enter: a line break in a code block (two at its end leave it); a split list item; an empty block
// leaving its list or quotation; otherwise the block split at the caret, a new paragraph after a
// block's end and an empty paragraph before a block whose start the caret stands at.
void defaultEnter(const ScriptTextDocument &document, QTextCursor &cursor);
// Removes the selection, if there is one; removing everything leaves one plain paragraph.
bool removeSelection(const ScriptTextDocument &document, QTextCursor &cursor);
// Backspace: the selection, the character before the caret, a block leaving its container, a rule
// before the block, or the block joined to the one before; the empty first block of the document
// becomes a paragraph.
void backspace(const ScriptTextDocument &document, QTextCursor &cursor);
// Delete: the selection, the character after the caret, or the next block joined to this one (an
// empty block taking the next one's kind).
void deleteForward(const ScriptTextDocument &document, QTextCursor &cursor);

} // namespace rq::editor

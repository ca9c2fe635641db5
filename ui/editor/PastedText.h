#pragma once

#include <QString>

class QTextCursor;

namespace rq::editor {

class ScriptTextDocument;

// Pasted text as it goes into the document at the cursor, inside the caller's editing step:
// - in a code block, as plain text;
// - one address pasted over a selection links the selected text;
// - otherwise it replaces the selection: markup (`asMarkup`) as its content, plain text made only
//   of consecutively numbered lines as a numbered list, other plain text as it is, its line breaks
//   inside the block; the mark patterns and the addresses then act on what was pasted.
void insertPastedText(ScriptTextDocument &document, QTextCursor &cursor, const QString &text, bool asMarkup);

} // namespace rq::editor

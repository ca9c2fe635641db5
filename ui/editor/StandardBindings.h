#pragma once

#include <QTextCharFormat>

#include <functional>
#include <optional>

class QTextCursor;

namespace rq::editor {

class ScriptTextDocument;

// The edits of the editing engine's standard bindings that stay active in the script: marks,
// headings, paragraphs, code blocks, quotations, lists and line breaks. The edits that take a
// cursor run inside the caller's editing step, on the blocks or the text of its selection.

// What a key of the standard set does: an edit of the selection's blocks or text, run as one step;
// a mark toggled (on the selection, or for the text typed next); undo or redo; or, for Arrow Right,
// the end of a link or inline code at the caret.
struct StandardBinding
{
    enum Action { Edit, ToggleMark, Undo, Redo, EndMark };
    Action action = Edit;
    std::function<void(const ScriptTextDocument &, QTextCursor &)> edit;
    const char *mark = nullptr;
};
// The binding of a key with its modifiers (the keypad's aside); none for the keys outside the set.
std::optional<StandardBinding> standardBindingFor(int key, Qt::KeyboardModifiers modifiers);

// With no selection: the format of the next typed text, with `mark` toggled.
QTextCharFormat withMarkToggled(QTextCharFormat format, const char *mark);
// Takes `mark` off the selection when every character carries it, and puts it on otherwise;
// inline code takes no other mark.
void toggleMarkOfSelection(QTextCursor &cursor, const char *mark);
// The blocks become paragraphs (rules excepted).
void setParagraphs(const ScriptTextDocument &document, QTextCursor &cursor);
// The blocks become headings of `level`; when all of them are such headings already, paragraphs.
void toggleHeading(const ScriptTextDocument &document, QTextCursor &cursor, int level);
// The blocks become code blocks, dropping their marks and mentions; in a code block, paragraphs.
void toggleCodeBlock(const ScriptTextDocument &document, QTextCursor &cursor);
// Wraps the blocks in one quotation, or unwraps them when all of them stand in one.
void toggleQuotation(const ScriptTextDocument &document, QTextCursor &cursor);
// The blocks become the paragraphs of the items of one list of `listType`, or leave their list
// when all of them stand in such a list.
void toggleList(const ScriptTextDocument &document, QTextCursor &cursor, const char *listType);
// A line break inside the block; in a code block, the caret leaves it for a new paragraph after it.
void insertLineBreak(const ScriptTextDocument &document, QTextCursor &cursor);
// At the end of a linked text or of inline code (a plain caret): the plain format that ends the
// mark for the text typed next.
std::optional<QTextCharFormat> formatEndingMark(const QTextCursor &caret);

} // namespace rq::editor

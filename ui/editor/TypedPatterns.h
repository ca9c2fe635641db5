#pragma once

#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace rq::editor {

class ScriptTextDocument;

// The typed patterns of the editing engine (block patterns at the start of a block, mark patterns
// around text, addresses that become links), their Backspace undo, and the same mark and address
// patterns as they act on pasted text.

// One editing step made of `edit`, run by the editor.
using PatternStep = std::function<void(const std::function<void(QTextCursor &)> &edit)>;

// After a character has been typed at `caret`: when the text before the caret completes a pattern
// (not in code), hands the pattern's conversion to `runStep` as one edit and returns true. A mark
// pattern leaves in `pendingFormat` the format of the text typed next, without that mark.
bool applyTypedPattern(const ScriptTextDocument &document, const QTextCursor &caret, const PatternStep &runStep,
                       std::optional<QTextCharFormat> &pendingFormat);

// A code fence ("```" or "~~~" and an optional language of lower-case letters) that Enter ends at
// `caret`: the language, empty when none; nothing when the caret does not end a fence that may
// become a code block.
std::optional<QString> codeFenceLanguage(const QTextCursor &caret);
// Inside the caller's step: the fence's block becomes an empty code block of `language`.
void turnFenceIntoCodeBlock(const ScriptTextDocument &document, QTextCursor &cursor, const QString &language);

// The pattern that took effect last: where it left the caret and the document's revision then.
// Backspace takes the conversion back while both still hold.
struct PatternUndo
{
    int position = -1;
    int revision = -1;

    static PatternUndo after(const QTextCursor &caret);
    bool isSet() const { return position >= 0; }
    // Whether Backspace at `caret` takes the conversion back: the caret stands where the pattern
    // left it, nothing has changed since, and the conversion can be undone.
    bool takesBackAt(const QTextCursor &caret) const;
};

// An address-like word: one with a scheme, or a name with a dot in it ending in a top-level name.
// Yields the link's address (the unencrypted web scheme put before a word without one); empty for
// any other word.
QString addressOf(const QString &word);
// Links the selected text, inline code excepted, to `href`.
void setLink(QTextCursor &range, const QString &href);
// Pasted text: links every address-like word between two positions that is not linked already.
void linkAddresses(QTextDocument *doc, int from, int to);
// Pasted text: the mark patterns as they act on the text from `from` to `end`: every match inside
// the range and outside code takes its mark and loses its markers. `end` follows the edits.
void applyMarkPatterns(QTextDocument *doc, int from, const QTextCursor &end);

} // namespace rq::editor

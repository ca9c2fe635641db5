#pragma once

#include <QChar>
#include <QTextCharFormat>

#include <functional>

class QTextCursor;

namespace rq::editor {

// The format that typed text takes at the cursor: the marks before it, never a mention's object.
QTextCharFormat typingFormat(const QTextCursor &cursor);
// The same format without the link mark.
QTextCharFormat withoutLink(QTextCharFormat format);

// Applies a change to the character formats of every fragment of the selection.
void modifyCharFormats(QTextCursor &cursor, const std::function<void(QTextCharFormat &)> &change);

// Puts on or takes off one mark ("bold", "italic", "underline", "strike", "code"). Inline code
// holds no other mark: putting it on drops the others, keeping a mention a mention.
void setMark(QTextCharFormat &format, const char *mark, bool on);
bool hasMark(const QTextCharFormat &format, const char *mark);

} // namespace rq::editor

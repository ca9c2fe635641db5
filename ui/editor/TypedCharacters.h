#pragma once

#include <QChar>
#include <QString>

class QKeyEvent;

namespace rq::editor {

// The characters that key presses type into the script, whole and in the form the script keeps.
//
// Every character a key press carries is typed (format characters such as the joiners and the
// direction marks, the soft hyphen, characters beyond U+FFFF) except the control characters, whose
// keys (Enter, Tab, Backspace, Escape, the Ctrl chords) have handlers of their own. A character
// beyond U+FFFF comes either as one event holding both halves of its surrogate pair or as two
// events holding one half each; a first half waits here for its second.
class TypedCharacters
{
public:
    // What this key press types; empty when it types nothing (yet).
    QString take(const QKeyEvent *event);
    // A first half of a pair is waiting for its second.
    bool waitsForSecondHalf() const { return !m_pendingHighSurrogate.isNull(); }

private:
    QChar m_pendingHighSurrogate;
};

// Typed text as a block keeps it: control characters dropped, a paragraph separator as a line
// break, and the characters the text document reserves for its own structure (the object
// character, the frame marks) as U+FFFD.
QString storableTypedText(const QString &text);

} // namespace rq::editor

/*
 * Helpers for character formats and the inline marks they carry. They build the format for typed
 * text, strip a link, apply a change across a selection, and turn a single mark on or off.
 * modifyCharFormats is the path that writes a change back into the document, fragment by fragment.
 * setMark writes Qt font properties, while hasMark reads the marks back through
 * ScriptTextDocument::marksOf.
 */
#include "ui/editor/InlineFormats.h"

#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>

#include <string>

namespace rq::editor {

using namespace script;

using core::Value;

QTextCharFormat typingFormat(const QTextCursor &cursor)
{
    QTextCharFormat format = cursor.charFormat();
    if (ScriptTextDocument::isMention(format)) {
        // Clearing the object type and the mention attributes means text typed next to a mention
        // does not join the mention's object.
        format.setObjectType(QTextFormat::NoObject);
        format.clearProperty(MentionAttrsProperty);
    }
    return format;
}

QTextCharFormat withoutLink(QTextCharFormat format)
{
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(LinkAttrsProperty);
    // The foreground is cleared along with the anchor, so a link's colour does not stay on the
    // text.
    format.clearForeground();
    return format;
}

void modifyCharFormats(QTextCursor &cursor, const std::function<void(QTextCharFormat &)> &change)
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument *doc = cursor.document();
    struct Piece
    {
        int from, to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    // Formats are gathered first and applied after. Applying them reshapes the fragments, which
    // would disturb this walk. Each piece is clipped to the selection: a fragment 0–10 under a
    // selection 4–20 gives the piece 4–10. An empty selection gives no pieces.
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            pieces.push_back({from, to, format});
        }
    }
    QTextCursor c(doc);
    for (const Piece &piece : pieces) {
        c.setPosition(piece.from);
        c.setPosition(piece.to, QTextCursor::KeepAnchor);
        // setCharFormat replaces the format instead of merging, so properties that the change
        // cleared stay cleared.
        c.setCharFormat(piece.format);
    }
}

void setMark(QTextCharFormat &f, const char *mark, bool on)
{
    const std::string m = mark;
    if (m == MarkType::bold) {
        if (on) f.setFontWeight(QFont::Bold); else f.clearProperty(QTextFormat::FontWeight);
    } else if (m == MarkType::italic) {
        if (on) f.setFontItalic(true); else f.clearProperty(QTextFormat::FontItalic);
    } else if (m == MarkType::underline) {
        // Both properties are cleared, since either one can carry an underline.
        if (on) f.setFontUnderline(true); else { f.clearProperty(QTextFormat::FontUnderline); f.clearProperty(QTextFormat::TextUnderlineStyle); }
    } else if (m == MarkType::strike) {
        if (on) f.setFontStrikeOut(true); else f.clearProperty(QTextFormat::FontStrikeOut);
    } else if (m == MarkType::code) {
        if (on) {
            const bool mention = ScriptTextDocument::isMention(f);
            const QVariant mentionAttrs = f.property(MentionAttrsProperty);
            // The whole format is rebuilt with the code mark alone, which drops every other mark.
            // A mention's object type and attributes are then put back.
            f = ScriptTextDocument::charFormatForMarks(Value::array({makeMark(MarkType::code)}));
            if (mention) {
                f.setObjectType(MentionObjectType);
                f.setProperty(MentionAttrsProperty, mentionAttrs);
            }
        } else {
            f.clearProperty(MarkCodeProperty);
            f.clearProperty(QTextFormat::FontFixedPitch);
        }
    }
}

bool hasMark(const QTextCharFormat &f, const char *mark)
{
    const Value marks = ScriptTextDocument::marksOf(f);
    // Each mark is compared by its "type" field only.
    for (const Value &m : marks.items())
        if (m["type"].toStdString() == mark)
            return true;
    return false;
}

} // namespace rq::editor

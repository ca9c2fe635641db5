#include "ui/editor/TypedCharacters.h"

#include "ui/editor/ScriptTextDocument.h"

#include <QKeyEvent>

namespace rq::editor {

namespace {

// Ctrl or the Windows key, with or without Shift, makes a chord for the bindings, not text; with Alt
// as well it is AltGr on Windows, which types. Some layouts type the joiners with Ctrl+Shift.
bool typesText(const QKeyEvent *event, const QString &text)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool chord = (held & (Qt::ControlModifier | Qt::MetaModifier)) && !(held & Qt::AltModifier);
    if (!chord)
        return true;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Format)
            return false;
    }
    return true;
}

// The whole characters of `text`: a half of a pair with no other half is no character.
QString wholeCharacters(const QString &text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole += text.at(i);
            whole += text.at(++i);
        } else if (!text.at(i).isSurrogate()) {
            whole += text.at(i);
        }
    }
    return whole;
}

} // namespace

QString TypedCharacters::take(const QKeyEvent *event)
{
    QString text = event->text();
    if (!m_pendingHighSurrogate.isNull() && !text.isEmpty() && text.front().isLowSurrogate())
        text.prepend(m_pendingHighSurrogate);
    m_pendingHighSurrogate = QChar();
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pendingHighSurrogate = text.back();
        text.chop(1);
    }
    text = storableTypedText(wholeCharacters(text));
    if (text.isEmpty() || !typesText(event, text))
        return {};
    return text;
}

QString storableTypedText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            continue;
        if (c == QChar::ParagraphSeparator)
            kept += lineBreakChar;
        else if (c == objectChar || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            kept += QChar(0xFFFD);
        else
            kept += c;
    }
    return kept;
}

} // namespace rq::editor

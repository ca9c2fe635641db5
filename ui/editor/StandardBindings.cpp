/*
 * Maps key presses to editing actions and carries out the block and mark edits behind them.
 * standardBindingFor turns a key and its modifiers into a StandardBinding: an Edit holding one of
 * the functions below, a ToggleMark holding a mark name, Undo, Redo or EndMark. The caller then
 * runs that binding. Each block edit takes the selection's blocks from blocksOfSelection and first
 * checks whether all of them already have the target shape. It then rewrites every block's format
 * through document.blockFormatFor, passing on the block's container chain so that quotations and
 * lists survive. Mark edits work on character formats through hasMark and setMark.
 */
#include "ui/editor/StandardBindings.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/InlineFormats.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>

#include <string>

namespace rq::editor {

using namespace script;

using core::Value;

std::optional<StandardBinding> standardBindingFor(int key, Qt::KeyboardModifiers modifiers)
{
    using Binding = StandardBinding;
    const auto edit = [](std::function<void(const ScriptTextDocument &, QTextCursor &)> change) {
        return Binding{Binding::Edit, std::move(change)};
    };
    const auto mark = [](const char *name) { return Binding{Binding::ToggleMark, {}, name}; };
    // The keypad flag is dropped so that keypad Enter and keypad digits match the exact
    // comparisons below, such as mods == Qt::ShiftModifier, just as the main keys do.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    // Only Shift+Enter or Ctrl+Enter qualify. Plain Enter reaches the Ctrl test and yields
    // nothing. Ctrl+Shift+Enter matches neither exact set and finds no case below.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier))
        return edit(insertLineBreak);
    // The binding is returned whatever the caret stands on; formatEndingMark decides whether a
    // mark actually ends there.
    if (key == Qt::Key_Right && mods == Qt::NoModifier)
        return Binding{Binding::EndMark};
    // Every remaining binding needs Ctrl. Ctrl+Shift+Alt fits none of the three groups below and
    // yields nothing.
    if (!ctrl)
        return std::nullopt;
    if (!alt && !shift) {
        switch (key) {
        case Qt::Key_B: return mark(MarkType::bold);
        case Qt::Key_I: return mark(MarkType::italic);
        case Qt::Key_U: return mark(MarkType::underline);
        case Qt::Key_E: return mark(MarkType::code);
        case Qt::Key_Z: return Binding{Binding::Undo};
        case Qt::Key_Y: return Binding{Binding::Redo};
        default: break;
        }
    }
    if (shift && !alt) {
        switch (key) {
        case Qt::Key_S: return mark(MarkType::strike);
        // Ctrl+Y above and Ctrl+Shift+Z here both redo.
        case Qt::Key_Z: return Binding{Binding::Redo};
        case Qt::Key_B: return edit(toggleQuotation);
        // With Shift held, the key code may be the digit or its shifted symbol, depending on the
        // keyboard layout, so both are accepted.
        case Qt::Key_7: case Qt::Key_Ampersand:
            return edit([](const ScriptTextDocument &d, QTextCursor &c) { toggleList(d, c, NodeType::orderedList); });
        case Qt::Key_8: case Qt::Key_Asterisk:
            return edit([](const ScriptTextDocument &d, QTextCursor &c) { toggleList(d, c, NodeType::bulletList); });
        default: break;
        }
    }
    if (alt && !shift) {
        if (key == Qt::Key_0)
            return edit(setParagraphs);
        if (key >= Qt::Key_1 && key <= Qt::Key_6) {
            // Key_1 to Key_6 are consecutive codes, so level runs from 1 to 6; Ctrl+Alt+3 gives 3.
            const int level = key - Qt::Key_0;
            return edit([level](const ScriptTextDocument &d, QTextCursor &c) { toggleHeading(d, c, level); });
        }
        if (key == Qt::Key_C)
            return edit(toggleCodeBlock);
    }
    return std::nullopt;
}

// The format is taken by value, so only the returned copy changes: a mark that is on turns off,
// and one that is off turns on.
QTextCharFormat withMarkToggled(QTextCharFormat format, const char *mark)
{
    setMark(format, mark, !hasMark(format, mark));
    return format;
}

void toggleMarkOfSelection(QTextCursor &cursor, const char *mark)
{
    bool all = true;
    {
        // First pass: it only reads, to find out whether every selected character already carries
        // the mark.
        QTextCursor probe = cursor;
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        for (int pos = start; pos < end; ++pos) {
            // A cursor's charFormat is the format of the character before its position, so the
            // probe stands one past pos to read the character at pos.
            probe.setPosition(pos + 1);
            const QTextBlock block = cursor.document()->findBlock(pos);
            // A block's last position is its separator, since length counts it. For a block at 10
            // holding "abc", position 13 is skipped because it carries no marks.
            if (pos == block.position() + block.length() - 1)
                continue;
            if (!hasMark(probe.charFormat(), mark)) {
                all = false;
                break;
            }
        }
    }
    modifyCharFormats(cursor, [&](QTextCharFormat &f) {
        // Marks other than code skip characters inside inline code; the code mark itself is set or
        // cleared on every character.
        if (std::string(mark) != MarkType::code && f.boolProperty(MarkCodeProperty))
            return;
        // Cleared when every character had it, set otherwise.
        setMark(f, mark, !all);
    });
}

void setParagraphs(const ScriptTextDocument &document, QTextCursor &cursor)
{
    // Rules keep their kind. Every other block becomes a paragraph with no attributes but with its
    // containers.
    for (const QTextBlock &block : blocksOfSelection(cursor))
        if (ScriptTextDocument::kindOf(block) != QLatin1String(NodeType::horizontalRule))
            QTextCursor(block).setBlockFormat(
                document.blockFormatFor(paragraphKind(), {}, blockContainers(block.blockFormat())));
}

void toggleHeading(const ScriptTextDocument &document, QTextCursor &cursor, int level)
{
    const QList<QTextBlock> blocks = blocksOfSelection(cursor);
    bool all = true;
    // all holds only when every block is a heading of exactly this level. An H2 and an H3 under
    // Ctrl+Alt+2 both become H2, and a second press turns both into paragraphs.
    for (const QTextBlock &block : blocks)
        if (ScriptTextDocument::kindOf(block) != QLatin1String(NodeType::heading)
            || block.blockFormat().property(HeadingLevelProperty).toInt() != level)
            all = false;
    for (const QTextBlock &block : blocks) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        QTextCursor(block).setBlockFormat(
            all ? document.blockFormatFor(paragraphKind(), {}, containers)
                : document.blockFormatFor(QString::fromLatin1(NodeType::heading),
                                          Value::object({{"level", level}}), containers));
    }
}

void toggleCodeBlock(const ScriptTextDocument &document, QTextCursor &cursor)
{
    // The direction comes from the caret's block alone. If that block is code, every selected
    // block becomes a paragraph; otherwise every selected block becomes code.
    const bool inCode = ScriptTextDocument::kindOf(cursor.block()) == QLatin1String(NodeType::codeBlock);
    for (const QTextBlock &block : blocksOfSelection(cursor)) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        if (inCode) {
            QTextCursor(block).setBlockFormat(document.blockFormatFor(paragraphKind(), {}, containers));
            continue;
        }
        // Code holds plain text only: marks and mentions go.
        QTextCursor all(block);
        all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        const QString text = block.text();
        // Walking from the end means a removal never shifts the positions still to be visited.
        for (int i = text.size() - 1; i >= 0; --i) {
            if (text.at(i) == objectChar) {
                QTextCursor one(cursor.document());
                one.setPosition(block.position() + i);
                one.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
                one.removeSelectedText();
            }
        }
        // The cursor is rebuilt after the removals so that it spans the shortened block.
        all = QTextCursor(block);
        all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        all.setCharFormat(QTextCharFormat());
        // The block's own char format is cleared as well as the text's, so text typed into the
        // block starts plain.
        all.setBlockCharFormat(QTextCharFormat());
        QTextCursor(block).setBlockFormat(document.blockFormatFor(
            QString::fromLatin1(NodeType::codeBlock), Value::object({{"language", nullptr}}), containers));
    }
}

void toggleQuotation(const ScriptTextDocument &document, QTextCursor &cursor)
{
    const QList<QTextBlock> blocks = blocksOfSelection(cursor);
    bool all = true;
    for (const QTextBlock &block : blocks) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        // all holds when every block's outermost container is a quotation.
        if (containers.isEmpty() || containers.first().type != QLatin1String(NodeType::blockquote))
            all = false;
    }
    // One id for all the blocks makes them a single quotation. Prepending makes it the outermost
    // container, and unwrapping removes only that outer level.
    const QString id = newContainerId();
    for (const QTextBlock &block : blocks) {
        QList<Container> containers = blockContainers(block.blockFormat());
        if (all)
            containers.removeFirst();
        else
            containers.prepend({id, QString::fromLatin1(NodeType::blockquote), {}});
        QTextCursor(block).setBlockFormat(
            document.blockFormatFor(ScriptTextDocument::kindOf(block), attrsOfBlock(block), containers));
    }
}

void toggleList(const ScriptTextDocument &document, QTextCursor &cursor, const char *listType)
{
    const QList<QTextBlock> blocks = blocksOfSelection(cursor);
    bool all = true;
    for (const QTextBlock &block : blocks) {
        const QList<Container> containers = blockContainers(block.blockFormat());
        const int list = listIndex(containers);
        // all holds when every block sits in a list of this very type. A block in a list of the
        // other type counts as not yet converted.
        if (list < 0 || containers.at(list).type != QLatin1String(listType))
            all = false;
    }
    const QString listId = newContainerId();
    for (const QTextBlock &block : blocks) {
        QList<Container> containers = blockContainers(block.blockFormat());
        const int list = listIndex(containers);
        // The list and everything nested in it (its item) are cut off, so a bullet block turned
        // ordered loses its old list before it gets the new one.
        if (list >= 0)
            containers = containers.mid(0, list);
        if (!all) {
            // The list id is shared, making one list, while each block gets its own item id, so
            // every block becomes a separate item.
            containers.push_back({listId, QString::fromLatin1(listType), defaultNodeAttrs(listType)});
            containers.push_back({newContainerId(), QString::fromLatin1(NodeType::listItem), {}});
        }
        // Every block ends up as a paragraph, whether it joins the list or leaves it.
        QTextCursor(block).setBlockFormat(document.blockFormatFor(paragraphKind(), {}, containers));
    }
}

void insertLineBreak(const ScriptTextDocument &document, QTextCursor &c)
{
    if (ScriptTextDocument::kindOf(c.block()) == QLatin1String(NodeType::codeBlock)) {
        QTextCursor end(c.block());
        end.movePosition(QTextCursor::EndOfBlock);
        // The new paragraph goes after the caret's block and keeps that block's containers, so it
        // stays in the same quotation or list. Text after the caret stays in the code block.
        end.insertBlock(document.blockFormatFor(paragraphKind(), {}, blockContainers(c.block().blockFormat())),
                        QTextCharFormat());
        c = end;
        return;
    }
    if (c.hasSelection())
        c.removeSelectedText();
    // The break is typed in the current typing format without a link, so it does not extend a
    // link.
    c.insertText(QString(lineBreakChar), withoutLink(typingFormat(c)));
}

std::optional<QTextCharFormat> formatEndingMark(const QTextCursor &c)
{
    const QTextCharFormat f = c.charFormat();
    // True for a plain caret in linked text or inline code that stands after the last character of
    // that run: either at the block end, or where the next character's format differs. In a`bc`d
    // with the caret after c, the d that follows differs, so the run ends there.
    const bool atEndOfMark = !c.hasSelection() && (f.hasProperty(LinkAttrsProperty) || f.boolProperty(MarkCodeProperty))
                             && (c.atBlockEnd() || [&] {
                                    QTextCursor next = c;
                                    next.movePosition(QTextCursor::NextCharacter);
                                    return next.charFormat() != f;
                                }());
    if (!atEndOfMark)
        return std::nullopt;
    // Only the link and the code mark are removed; bold, italic and other marks carry on into the
    // text typed next.
    QTextCharFormat plain = withoutLink(f);
    setMark(plain, MarkType::code, false);
    return plain;
}

} // namespace rq::editor

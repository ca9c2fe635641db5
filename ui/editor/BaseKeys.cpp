/*
 * Implements Enter, Backspace and Delete on a QTextCursor over the script document. Block kinds
 * and container stacks read from block formats decide each case, and new formats come from
 * document.blockFormatFor. Backspace inside a block deletes back to a position found by
 * backspaceStart, which works on the block's UTF-16 text.
 */
#include "ui/editor/BaseKeys.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/InlineFormats.h"
#include "ui/editor/KeyboardFlow.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

namespace {

// A character that Backspace takes away by itself at the end of its cluster: a joiner, a
// non-joiner or a direction mark typed last, an accent, a vowel sign. Variation selectors, the
// keycap mark and the tag characters of a flag belong to the emoji they end.
bool goesAlone(char32_t last)
{
    const bool emojiPart = (last >= 0xFE00 && last <= 0xFE0F) || last == 0x20E3 || (last >= 0xE0020 && last <= 0xE007F)
                           || (last >= 0xE0100 && last <= 0xE01EF);
    if (emojiPart)
        return false;
    // Combining marks and format characters (joiners, direction marks) are removed one at a time.
    switch (QChar::category(last)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// Where Backspace at `at` in a block's text starts deleting: an emoji sequence (a family joined by
// U+200D, a skin tone, a flag, a keycap) goes whole, as in the platform's text fields; any other
// cluster loses its last character, a pair of surrogates whole.
int backspaceStart(const QString &text, int at)
{
    // Needs at > 0. A low surrogate after a high one makes the last character two code units long.
    const bool pair = at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate();
    const int lastStart = at - (pair ? 2 : 1);
    const char32_t last = pair ? QChar::surrogateToUcs4(text.at(at - 2), text.at(at - 1)) : text.at(at - 1).unicode();
    // Example: "e" followed by U+0301 with at = 2 returns 1, leaving "e".
    if (goesAlone(last))
        return lastStart;
    // Otherwise deletion starts at the previous grapheme boundary, if that lies before the last
    // character. A failed search (-1) falls back to the last character alone.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(at);
    const qsizetype start = clusters.toPreviousBoundary();
    return start >= 0 && start < lastStart ? int(start) : lastStart;
}

void deletePreviousCharacter(QTextCursor &c)
{
    const QTextBlock block = c.block();
    const int from = backspaceStart(block.text(), c.positionInBlock());
    // KeepAnchor turns the span from the start position to the caret into a selection, which is
    // then removed.
    c.setPosition(block.position() + from, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

} // namespace

void defaultEnter(const ScriptTextDocument &document, QTextCursor &c)
{
    const QTextBlock block = c.block();
    const QString kind = ScriptTextDocument::kindOf(block);
    QList<Container> containers = blockContainers(block.blockFormat());
    // A code block stays one block: Enter adds lineBreakChar inside it.
    if (kind == QLatin1String(NodeType::codeBlock)) {
        const QString text = block.text();
        // positionInBlock equals length - 1 at the block's end, because length counts the block
        // separator.
        if (!c.hasSelection() && c.positionInBlock() == block.length() - 1
            && text.endsWith(QString(2, lineBreakChar))) {
            c.deletePreviousChar();
            c.deletePreviousChar();
            // Two trailing line breaks are removed, and a paragraph follows in the same
            // containers.
            c.insertBlock(document.blockFormatFor(paragraphKind(), {}, containers), QTextCharFormat());
        } else {
            c.insertText(QString(lineBreakChar), QTextCharFormat());
        }
        return;
    }
    if (c.hasSelection())
        c.removeSelectedText();
    const QTextBlock here = c.block();
    const int list = listIndex(containers);
    // An empty block inside a list drops the list and everything inside it. Outside lists only the
    // innermost container is dropped. Example: containers of size 3 with a list at index 1 keep
    // only index 0.
    if (ScriptTextDocument::isEmptyBlock(here) && !containers.isEmpty()) {
        // An empty block leaves its list or quotation.
        const QList<Container> lifted = list >= 0 ? containers.mid(0, list) : containers.mid(0, containers.size() - 1);
        c.setBlockFormat(document.blockFormatFor(kind, attrsOfBlock(here), lifted));
        return;
    }
    if (list >= 0) {
        splitBlock(document, c, paragraphKind());
        return;
    }
    const int inBlock = c.positionInBlock();
    // The link is taken out of the typing format so the new paragraph does not continue it.
    if (inBlock == here.length() - 1) {
        c.insertBlock(document.blockFormatFor(paragraphKind(), {}, containers), withoutLink(typingFormat(c)));
    } else if (inBlock == 0 && kind != paragraphKind()) {
        const QTextBlockFormat original = here.blockFormat();
        c.insertBlock(original, c.charFormat());
        QTextCursor before(c.block().previous());
        before.setBlockFormat(document.blockFormatFor(paragraphKind(), {}, containers));
    } else {
        c.insertBlock(here.blockFormat(), withoutLink(typingFormat(c)));
    }
}

bool removeSelection(const ScriptTextDocument &document, QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return false;
    // characterCount includes the final paragraph separator, hence the comparison with count - 1.
    const bool wholeDocument =
        cursor.selectionStart() == 0 && cursor.selectionEnd() >= document.characterCount() - 1;
    cursor.removeSelectedText();
    // Deleting everything leaves one plain paragraph.
    if (wholeDocument)
        cursor.setBlockFormat(document.blockFormatFor(paragraphKind(), {}, {}));
    return true;
}

void backspace(const ScriptTextDocument &document, QTextCursor &c)
{
    if (removeSelection(document, c))
        return;
    const QTextBlock block = c.block();
    if (c.positionInBlock() > 0) {
        deletePreviousCharacter(c);
        return;
    }
    const QString kind = ScriptTextDocument::kindOf(block);
    QList<Container> containers = blockContainers(block.blockFormat());
    // In the first block, only an empty non-paragraph changes, becoming a paragraph. Otherwise
    // nothing happens.
    if (!block.previous().isValid()) {
        if (ScriptTextDocument::isEmptyBlock(block) && kind != paragraphKind())
            c.setBlockFormat(document.blockFormatFor(paragraphKind(), {}, containers));
        return;
    }
    const QTextBlock previous = block.previous();
    const QList<Container> before = blockContainers(previous.blockFormat());
    // A block is first in its container when the previous block has fewer containers, or a
    // different id at the innermost container's depth.
    const bool firstInContainer = !containers.isEmpty()
                                  && (before.size() < containers.size()
                                      || before.at(containers.size() - 1).id != containers.last().id);
    if (firstInContainer) {
        const int list = listIndex(containers);
        // When the list is second-innermost, both it and the container inside it are dropped.
        // Otherwise only the innermost one is.
        const QList<Container> lifted = list >= 0 && list == containers.size() - 2
                                            ? containers.mid(0, list)
                                            : containers.mid(0, containers.size() - 1);
        c.setBlockFormat(document.blockFormatFor(kind, attrsOfBlock(block), lifted));
        return;
    }
    if (ScriptTextDocument::kindOf(previous) == QLatin1String(NodeType::horizontalRule)) {
        // Selecting from the rule's start to this block's start removes the rule and its
        // separator. This block's text then takes the rule's place, so its own format is restored
        // afterwards.
        QTextCursor rule(previous);
        rule.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        const QTextBlockFormat keep = block.blockFormat();
        rule.removeSelectedText();
        rule.setBlockFormat(keep);
        return;
    }
    // Deletes the separator, joining this block's text to the previous block.
    c.deletePreviousChar();
}

void deleteForward(const ScriptTextDocument &document, QTextCursor &c)
{
    if (removeSelection(document, c))
        return;
    const QTextBlock block = c.block();
    // Before the block's end, only the next character goes.
    if (c.positionInBlock() < block.length() - 1) {
        c.deleteChar();
        return;
    }
    if (!block.next().isValid())
        return;
    // An empty block takes the next block's format before the join, so the joined block keeps the
    // next one's kind.
    if (ScriptTextDocument::isEmptyBlock(block)) {
        c.setBlockFormat(block.next().blockFormat());
    }
    c.deleteChar();
}

} // namespace rq::editor

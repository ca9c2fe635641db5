/*
 * Carries out the Enter and Tab rules of the script editor. kindAfterEnter and kindAfterTab only
 * choose a kind from the ElementType tables. splitBlock and setKindOfBlocks then apply it to the
 * document, keeping each block's containers where a list allows it.
 */
#include "ui/editor/KeyboardFlow.h"

#include "ui/editor/BlockStructure.h"
#include "ui/script/ElementType.h"
#include "ui/editor/InlineFormats.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

std::optional<QString> kindAfterEnter(const QTextCursor &c)
{
    if (c.hasSelection())
        return std::nullopt;
    const QTextBlock block = c.block();
    // A block's length counts its separator, so length() - 1 is the end of its text. For a block
    // holding "INT.", the length is 5 and the caret must stand at 4.
    if (c.positionInBlock() != block.length() - 1)
        return std::nullopt;
    return elementAfterEnter(ScriptTextDocument::kindOf(block),
                             ScriptTextDocument::blockCharacters(block).trimmed().isEmpty());
}

void splitBlock(const ScriptTextDocument &document, QTextCursor &cursor, const QString &newKind)
{
    QList<Container> containers = blockContainers(cursor.block().blockFormat());
    // A fresh id makes the new block a separate list item, so it gets its own marker instead of
    // continuing the previous item.
    if (!containers.isEmpty() && containers.last().type == QLatin1String(NodeType::listItem))
        containers.last().id = newContainerId();
    const QTextCharFormat format = withoutLink(typingFormat(cursor));
    cursor.insertBlock(document.blockFormatFor(newKind, defaultNodeAttrs(newKind.toStdString()), containers), format);
}

QString kindAfterTab(const QTextCursor &c, bool forward)
{
    const QString kind = ScriptTextDocument::kindOf(c.document()->findBlock(c.selectionStart()));
    return forward ? nextElementType(kind) : previousElementType(kind);
}

void setKindOfBlocks(const ScriptTextDocument &document, QTextCursor &cursor, const QString &kind)
{
    for (const QTextBlock &block : blocksOfSelection(cursor)) {
        const QString current = ScriptTextDocument::kindOf(block);
        // Rules keep their kind, and Tab never turns them into text blocks.
        if (current == QLatin1String(NodeType::horizontalRule))
            continue;
        QList<Container> containers = blockContainers(block.blockFormat());
        const int list = listIndex(containers);
        if (list >= 0 && kind != paragraphKind())
            containers = containers.mid(0, list); // a list item must begin with a paragraph
        QTextCursor c(block);
        c.setBlockFormat(document.blockFormatFor(kind, defaultNodeAttrs(kind.toStdString()), containers));
    }
}

} // namespace rq::editor

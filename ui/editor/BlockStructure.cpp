/*
 * Provides helpers over QTextBlock formats: the paragraph kind name, the blocks a selection spans,
 * a block kind's stored attributes, and where a list sits in a container stack.
 */
#include "ui/editor/BlockStructure.h"

#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

using core::Value;

QString paragraphKind() { return QString::fromLatin1(NodeType::paragraph); }

// Without a selection, start and end coincide and one block is returned. An end at a block's start
// includes that block.
QList<QTextBlock> blocksOfSelection(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    QTextDocument *doc = cursor.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        blocks << block;
        if (block == last)
            break;
    }
    return blocks;
}

Value attrsOfBlock(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    const QString kind = ScriptTextDocument::kindOf(block);
    if (kind == QLatin1String(NodeType::heading))
        return Value::object({{"level", f.property(HeadingLevelProperty).toDouble()}});
    if (kind == QLatin1String(NodeType::codeBlock))
        return Value::object({{"language", f.hasProperty(CodeLanguageProperty)
                                               ? Value(f.property(CodeLanguageProperty).toString())
                                               : Value(nullptr)}});
    return {};
}

// Scans from the outermost container and returns the first bullet or ordered list it meets.
int listIndex(const QList<Container> &containers)
{
    for (int i = 0; i < containers.size(); ++i)
        if (containers[i].type == QLatin1String(NodeType::bulletList)
            || containers[i].type == QLatin1String(NodeType::orderedList))
            return i;
    return -1;
}

} // namespace rq::editor

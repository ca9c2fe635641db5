#include "ui/editor/StandardBindings.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/InlineFormats.h"
#include "ui/editor/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>

#include <string>

namespace rq::editor {

using core::Value;

QTextCharFormat withMarkToggled(QTextCharFormat format, const char *mark)
{
    setMark(format, mark, !hasMark(format, mark));
    return format;
}

void toggleMarkOfSelection(QTextCursor &cursor, const char *mark)
{
    bool all = true;
    {
        QTextCursor probe = cursor;
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        for (int pos = start; pos < end; ++pos) {
            probe.setPosition(pos + 1);
            const QTextBlock block = cursor.document()->findBlock(pos);
            if (pos == block.position() + block.length() - 1)
                continue;
            if (!hasMark(probe.charFormat(), mark)) {
                all = false;
                break;
            }
        }
    }
    modifyCharFormats(cursor, [&](QTextCharFormat &f) {
        if (std::string(mark) != "code" && f.boolProperty(MarkCodeProperty))
            return;
        setMark(f, mark, !all);
    });
}

void setParagraphs(const ScriptTextDocument &document, QTextCursor &cursor)
{
    for (const QTextBlock &block : blocksOfSelection(cursor))
        if (ScriptTextDocument::kindOf(block) != QLatin1String(NodeType::horizontalRule))
            QTextCursor(block).setBlockFormat(
                document.blockFormatFor(paragraphKind(), {}, blockContainers(block.blockFormat())));
}

void toggleHeading(const ScriptTextDocument &document, QTextCursor &cursor, int level)
{
    const QList<QTextBlock> blocks = blocksOfSelection(cursor);
    bool all = true;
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
        for (int i = text.size() - 1; i >= 0; --i) {
            if (text.at(i) == objectChar) {
                QTextCursor one(cursor.document());
                one.setPosition(block.position() + i);
                one.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
                one.removeSelectedText();
            }
        }
        all = QTextCursor(block);
        all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        all.setCharFormat(QTextCharFormat());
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
        if (containers.isEmpty() || containers.first().type != QLatin1String(NodeType::blockquote))
            all = false;
    }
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
        if (list < 0 || containers.at(list).type != QLatin1String(listType))
            all = false;
    }
    const QString listId = newContainerId();
    for (const QTextBlock &block : blocks) {
        QList<Container> containers = blockContainers(block.blockFormat());
        const int list = listIndex(containers);
        if (list >= 0)
            containers = containers.mid(0, list);
        if (!all) {
            containers.push_back({listId, QString::fromLatin1(listType), defaultNodeAttrs(listType)});
            containers.push_back({newContainerId(), QString::fromLatin1(NodeType::listItem), {}});
        }
        QTextCursor(block).setBlockFormat(document.blockFormatFor(paragraphKind(), {}, containers));
    }
}

void insertLineBreak(const ScriptTextDocument &document, QTextCursor &c)
{
    if (ScriptTextDocument::kindOf(c.block()) == QLatin1String(NodeType::codeBlock)) {
        QTextCursor end(c.block());
        end.movePosition(QTextCursor::EndOfBlock);
        end.insertBlock(document.blockFormatFor(paragraphKind(), {}, blockContainers(c.block().blockFormat())),
                        QTextCharFormat());
        c = end;
        return;
    }
    if (c.hasSelection())
        c.removeSelectedText();
    c.insertText(QString(lineBreakChar), withoutLink(typingFormat(c)));
}

std::optional<QTextCharFormat> formatEndingMark(const QTextCursor &c)
{
    const QTextCharFormat f = c.charFormat();
    const bool atEndOfMark = !c.hasSelection() && (f.hasProperty(LinkAttrsProperty) || f.boolProperty(MarkCodeProperty))
                             && (c.atBlockEnd() || [&] {
                                    QTextCursor next = c;
                                    next.movePosition(QTextCursor::NextCharacter);
                                    return next.charFormat() != f;
                                }());
    if (!atEndOfMark)
        return std::nullopt;
    QTextCharFormat plain = withoutLink(f);
    setMark(plain, "code", false);
    return plain;
}

} // namespace rq::editor

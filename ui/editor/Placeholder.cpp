/*
 * Decides which empty block shows a hint, and draws that hint. placeholderBlock chooses the block
 * at the anchor if it is an empty text block of an element type outside any container, or the
 * first paragraph of a document with no text. placeholderColumn gives the area from the block's
 * first line down, in its inner width. placeholderArea measures the hint there for repainting, and
 * paintPlaceholder draws it with the same font, flags and text, so the measured area covers what
 * is painted.
 */
#include "ui/editor/Placeholder.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace rq::editor {

using namespace script;

namespace {

QFont placeholderFont(const ScriptTextDocument &document, const QTextBlock &block)
{
    QFont font = document.defaultFont();
    // Scene headings get a bold hint; every other kind uses the document's default font.
    if (ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::sceneHeading))
        font.setBold(true);
    return font;
}

int placeholderFlags(const QTextBlock &block)
{
    // Only the right-alignment flag is honoured; a centred block draws its hint at the left.
    const int align = (block.blockFormat().alignment() & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
    return align | Qt::AlignTop | Qt::TextWordWrap;
}

// The placeholder is drawn from the block's first line down, in the block's width.
QRectF placeholderColumn(const ScriptTextDocument &document, const QTextBlock &block)
{
    QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextBlockFormat format = block.blockFormat();
    const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
    const QPointF origin = layout->position() + QPointF(0, layout->lineAt(0).y());
    // The height only bounds the wrapping; placeholderArea measures the height the text really
    // takes.
    return QRectF(bounds.left() + format.leftMargin(), origin.y(),
                  bounds.width() - format.leftMargin() - format.rightMargin(), 10000);
}

} // namespace

bool isDocumentEmpty(const ScriptTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (!ScriptTextDocument::isEmptyBlock(block))
            return false;
    return true;
}

QTextBlock placeholderBlock(const ScriptTextDocument &document, int anchor)
{
    const QTextBlock block = document.findBlock(anchor);
    // A block inside any container gets no hint.
    if (!block.isValid() || !blockContainers(block.blockFormat()).isEmpty())
        return {};
    const QString kind = ScriptTextDocument::kindOf(block);
    if (!isTextBlockType(kind.toStdString()) || !ScriptTextDocument::isEmptyBlock(block))
        return {};
    if (isElementType(kind))
        return block;
    // A plain paragraph gets a hint only as the first block of a document in which every block is
    // empty.
    if (kind == paragraphKind() && block == document.begin() && isDocumentEmpty(document))
        return block;
    return {};
}

QString placeholderText(const QTextBlock &block)
{
    return placeholderForElement(ScriptTextDocument::kindOf(block));
}

QRect placeholderArea(const ScriptTextDocument &document, const QTextBlock &block)
{
    const QRectF column = placeholderColumn(document, block);
    if (column.isEmpty())
        return {};
    const QRectF drawn = QFontMetricsF(placeholderFont(document, block))
                             .boundingRect(column, placeholderFlags(block), placeholderText(block));
    // The text as drawn, in the column's width (glyphs may reach a pixel beyond their advance).
    return QRectF(column.left(), drawn.top(), column.width(), drawn.height()).toAlignedRect().adjusted(-2, -1, 2, 1);
}

void paintPlaceholder(QPainter &painter, const ScriptTextDocument &document, const QTextBlock &block,
                      const QPoint &offset)
{
    const QRectF column = placeholderColumn(document, block);
    if (column.isEmpty())
        return;
    painter.setFont(placeholderFont(document, block));
    painter.setPen(QColor(0xad, 0xb5, 0xbd));
    // The offset is subtracted from the column's document coordinates before drawing.
    painter.drawText(column.translated(-offset), placeholderFlags(block), placeholderText(block));
}

} // namespace rq::editor

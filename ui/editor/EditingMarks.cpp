/*
 * Draws the gap mark and the drop mark over the editor's text, and hides the editor's own caret
 * while either one shows. The caret, selection, step and layout-size signals all lead to
 * updateGap, which works out the gap rectangle from the caret and starts or stops the blink timer.
 * The event filter follows drags over the viewport and sets the drop position. Both paths first
 * invalidate the old and new rectangles through repaint, then call updateCaretWidth. paint runs as
 * a foreground painter and fills whichever marks are current.
 */
#include "ui/editor/EditingMarks.h"

#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace rq::editor {

using namespace script;

namespace {

bool isRule(const QTextBlock &block)
{
    return ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::horizontalRule);
}

} // namespace

void leaveRuleForText(QTextCursor &cursor, const ScriptTextDocument &document)
{
    // A selection, or a caret outside a rule's block, is left as it is.
    if (cursor.hasSelection() || !isRule(cursor.block()))
        return;
    const QTextBlock rule = cursor.block();
    const QTextBlockFormat ruleFormat = rule.blockFormat();
    QTextCursor split(rule);
    // After the insert, split stands in the new block that carries ruleFormat. The empty block
    // before it is the one turned into a paragraph, and it keeps the rule's containers.
    split.insertBlock(ruleFormat, QTextCharFormat());
    const QTextBlock before = split.block().previous();
    QTextCursor(before).setBlockFormat(
        document.blockFormatFor(QString::fromLatin1(NodeType::paragraph), {}, blockContainers(ruleFormat)));
    cursor.setPosition(before.position());
}

EditingMarks::EditingMarks(ScriptEditor &editor) : QObject(&editor), m_editor(&editor)
{
    // Saved before any change, because updateCaretWidth sets the width to 0 and needs this value
    // to restore it.
    m_caretWidth = editor.cursorWidth();
    // The timer flips m_lit each half period, so with 1100 ms the mark is lit for 550 ms, then off
    // for 550 ms.
    m_blink.setInterval(blinkPeriodMs / 2);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_lit = !m_lit;
        repaint(m_gap);
    });
    // Each of these signals can move the caret onto or off a rule, or move the rule's line when
    // the layout reflows.
    connect(&editor, &QTextEdit::cursorPositionChanged, this, &EditingMarks::updateGap);
    connect(&editor, &QTextEdit::selectionChanged, this, &EditingMarks::updateGap);
    connect(&editor, &ScriptEditor::afterStep, this, &EditingMarks::updateGap);
    connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &EditingMarks::updateGap);
    editor.watchEvents(this);
    editor.addForegroundPainter([this](QPainter &painter, const QRect &exposed) { paint(painter, exposed); });
}

QRectF EditingMarks::gapMarkRect() const
{
    return m_gap;
}

QRectF EditingMarks::dropMarkRect() const
{
    return m_dropPosition ? caretLineAt(*m_dropPosition) : QRectF();
}

QRectF EditingMarks::gapAtCaret() const
{
    if (!m_editor || !m_editor->hasFocus() || m_editor->isReadOnly())
        return {};
    const QTextCursor caret = m_editor->textCursor();
    if (caret.hasSelection())
        return {};
    const QTextBlock block = caret.block();
    // The gap exists only when the block before is also a rule, or when there is no block before.
    // A rule that follows a paragraph gives no gap.
    if (!isRule(block) || (block.previous().isValid() && !isRule(block.previous())))
        return {};
    const QTextLayout *lines = block.layout();
    if (!lines)
        return {};
    // The rule's line runs through the middle of its block.
    const QRectF rule = lines->boundingRect().translated(lines->position());
    const qreal ruleY = rule.top() + rule.height() / 2;
    // Worked example: a rule laid out at top 100 with height 21 gives ruleY 110.5, so the mark is
    // a 20×1 rect at y 108, at the floored left edge.
    return QRectF(std::floor(rule.left()), std::floor(ruleY) - 2, gapMarkLength, 1);
}

QRectF EditingMarks::caretLineAt(int position) const
{
    if (!m_editor)
        return {};
    const QTextBlock block = m_editor->document()->findBlock(position);
    const QTextLayout *lines = block.layout();
    if (!block.isValid() || !lines || lines->lineCount() == 0)
        return {};
    const int inBlock = position - block.position();
    const QTextLine line = lines->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = lines->position();
    // cursorToX is relative to the block, so the layout's origin is added. Flooring puts the 1 px
    // line on a whole pixel column.
    const qreal x = std::floor(origin.x() + line.cursorToX(inBlock));
    return QRectF(x, origin.y() + line.y(), 1, line.ascent() + line.descent());
}

void EditingMarks::updateGap()
{
    const QRectF gap = gapAtCaret();
    // Without this check, every signal would restart the blink and leave the mark lit.
    if (gap == m_gap)
        return;
    // The old place is invalidated before m_gap is overwritten, so the mark is cleared from there.
    repaint(m_gap);
    m_gap = gap;
    if (gap.isEmpty()) {
        m_blink.stop();
        m_lit = false;
    } else {
        // Each new place starts with the mark shown.
        m_lit = true;
        m_blink.start();
        repaint(gap);
    }
    updateCaretWidth();
}

void EditingMarks::setDropPosition(std::optional<int> position)
{
    if (position == m_dropPosition)
        return;
    // Repainting before and after the change clears the old drop line and draws the new one.
    repaint(dropMarkRect());
    m_dropPosition = position;
    repaint(dropMarkRect());
    updateCaretWidth();
}

void EditingMarks::updateCaretWidth()
{
    if (!m_editor)
        return;
    // The text edit draws its caret, and its own drop feedback, with this width.
    const int width = (m_dropPosition || !m_gap.isEmpty()) ? 0 : m_caretWidth;
    if (m_editor->cursorWidth() != width)
        m_editor->setCursorWidth(width);
}

void EditingMarks::repaint(const QRectF &documentRect)
{
    if (!m_editor || documentRect.isEmpty())
        return;
    const QPoint offset(m_editor->horizontalScrollBar()->value(), m_editor->verticalScrollBar()->value());
    // Document coordinates become viewport coordinates by subtracting the scroll values. The rect
    // is grown by 1 px on each side to cover rounding. Example: (10,108,20,1) with vertical scroll
    // 100 becomes (9,7,22,3).
    m_editor->viewport()->update(documentRect.toAlignedRect().adjusted(-1, -1, 1, 1).translated(-offset));
}

void EditingMarks::paint(QPainter &painter, const QRect &exposed) const
{
    // During the unlit half of the blink, nothing is painted for the gap.
    if (!m_gap.isEmpty() && m_lit && m_gap.intersects(exposed))
        painter.fillRect(m_gap, Qt::black);
    const QRectF drop = dropMarkRect();
    if (!drop.isEmpty() && drop.intersects(exposed) && m_editor)
        painter.fillRect(drop, m_editor->palette().color(QPalette::Text));
}

bool EditingMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editor)
        return false;
    if (watched == m_editor.data()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut
            || event->type() == QEvent::ReadOnlyChange)
            QMetaObject::invokeMethod(this, &EditingMarks::updateGap, Qt::QueuedConnection);
        return false;
    }
    if (watched != m_editor->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Only observed: the text edit takes the drag and the drop itself.
        const auto *drag = static_cast<QDragMoveEvent *>(event);
        const QMimeData *data = drag->mimeData();
        // A read-only editor, or a drag without text or HTML, shows no drop line.
        if (m_editor->isReadOnly() || !data || !(data->hasText() || data->hasHtml())) {
            setDropPosition(std::nullopt);
            break;
        }
        // The drag position is in viewport coordinates, which cursorForPosition takes directly.
        setDropPosition(m_editor->cursorForPosition(drag->position().toPoint()).position());
        break;
    }
    case QEvent::DragLeave:
    case QEvent::Drop:
        setDropPosition(std::nullopt);
        break;
    default:
        break;
    }
    // Always false, so the text edit still handles every event itself.
    return false;
}

} // namespace rq::editor

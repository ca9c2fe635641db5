#include "ui/editor/ScriptDocumentLayout.h"

#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace rq::editor {

namespace {

// Text lines are positioned on a grid of 1/64 px; margins and glyph offsets on it add up without rounding.
double onLineGrid(double value)
{
    return std::round(value * 64) / 64;
}

} // namespace

bool ScriptDocumentLayout::BreakKey::operator==(const BreakKey &other) const
{
    return font == other.font && wrapMode == other.wrapMode && flags == other.flags && alignment == other.alignment
           && tabStopDistance == other.tabStopDistance && indentWidth == other.indentWidth;
}

ScriptDocumentLayout::ScriptDocumentLayout(QTextDocument *document, double columnWidth)
    : QAbstractTextDocumentLayout(document), m_columnWidth(columnWidth)
{
    m_breakKey = currentBreakKey();
}

void ScriptDocumentLayout::setCursorWidth(int width)
{
    m_cursorWidth = std::max(0, width);
}

ScriptDocumentLayout::BreakKey ScriptDocumentLayout::currentBreakKey() const
{
    const QTextDocument *doc = document();
    const QTextOption option = doc->defaultTextOption();
    return {doc->defaultFont(), option.wrapMode(), option.flags(), option.alignment(), option.tabStopDistance(),
            doc->indentWidth()};
}

void ScriptDocumentLayout::setPages(const PageGeometry &geometry, double columnLeft)
{
    if (m_pages && *m_pages == geometry && m_pagedColumnLeft == columnLeft)
        return;
    m_pages = geometry;
    m_pagedColumnLeft = columnLeft;
    m_placeAll = true;
    relayOut();
}

double ScriptDocumentLayout::columnLeft() const
{
    return m_pages ? m_pagedColumnLeft : document()->rootFrame()->frameFormat().leftMargin();
}

PageFlow ScriptDocumentLayout::startingFlow() const
{
    return m_pages ? PageFlow(*m_pages) : PageFlow(document()->rootFrame()->frameFormat().topMargin());
}

double ScriptDocumentLayout::contentBottom() const
{
    if (m_boxes.empty())
        return startingFlow().y();
    if (m_pendingFrom < 0)
        return m_boxes.back().bottom();
    // While blocks wait for their places, the content reaches at least as far as the placed blocks,
    // and as far as the last block stood before the change that is being placed.
    const Box &last = m_boxes.back();
    return std::max(pendingTop(), last.placed ? last.bottom() : 0.0);
}

double ScriptDocumentLayout::pendingTop() const
{
    return m_pendingFrom > 0 ? m_boxes[std::size_t(m_pendingFrom - 1)].bottom() : startingFlow().y();
}

int ScriptDocumentLayout::pageCount() const
{
    return m_pages ? m_pages->pageCountFor(contentBottom()) : 1;
}

QSizeF ScriptDocumentLayout::documentSize() const
{
    if (m_pages)
        return {2 * m_pagedColumnLeft + m_columnWidth, m_pages->minimumHeight(pageCount())};
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    return {frame.leftMargin() + m_columnWidth + frame.rightMargin(), m_endY + frame.bottomMargin()};
}

QRectF ScriptDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    return frame == document()->rootFrame() ? QRectF(QPointF(), documentSize()) : QRectF();
}

QRectF ScriptDocumentLayout::lineBox(const QTextBlock &block, int line) const
{
    const int index = block.blockNumber();
    if (index < 0 || index >= int(m_boxes.size()) || line < 0)
        return {};
    ensurePlacedThrough(index);
    const Box &box = m_boxes[std::size_t(index)];
    if (line >= int(box.lines.size()))
        return {};
    const Line &l = box.lines[std::size_t(line)];
    return {m_placedColumnLeft, box.top + l.offset, m_columnWidth, l.advance};
}

QRectF ScriptDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    ensurePlacedThrough(block.blockNumber());
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {};
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

// ---- Following the document ------------------------------------------------------------------------

void ScriptDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The display formats that a block gets just before its lines are broken.
    if (m_formatting)
        return;
    noteChange(from, charsRemoved, charsAdded);
    relayOut();
}

void ScriptDocumentLayout::noteChange(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    const int count = doc->blockCount();
    if (from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount() && int(m_boxes.size()) == count) {
        // The whole document is announced: a new page size, default font, text option or margin.
        // The lines stay as they are unless what they are broken by has changed, and placing
        // starts over to stop at the first block that stands where it stood.
        const BreakKey key = currentBreakKey();
        if (!(key == m_breakKey)) {
            m_breakKey = key;
            for (Box &box : m_boxes)
                box.broken = false;
        }
        m_changedFrom = 0;
        return;
    }

    // The changed blocks, in the new numbering; the blocks before and after them are those of old.
    const int first = std::max(0, doc->findBlock(from).blockNumber());
    const QTextBlock lastBlock = doc->findBlock(from + charsAdded);
    int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    const int oldCount = int(m_boxes.size());
    // A change that ends where a block begins reaches that block only when the change moved the
    // block's start or gave it other formats. A block's new formats are announced so, up to the start
    // of the block after it: a keystroke that changes a block's spelling marks lays out that block
    // alone.
    if (last > first && lastBlock.position() == from + charsAdded && keepsItsLines(lastBlock, last - (count - oldCount)))
        --last;
    const int oldLast = last - (count - oldCount);
    if (first > oldCount || oldLast < first - 1 || oldLast >= oldCount || last < first) {
        Box unformatted;
        unformatted.formatted = false;
        m_boxes.assign(std::size_t(count), unformatted);
        m_placeAll = true;
        m_pendingFrom = -1;
        return;
    }
    // Pending blocks after the change keep their places in the new numbering.
    const auto renumbered = [&](int index, int inside) {
        return index > oldLast ? index + (count - oldCount) : index >= first ? inside : index;
    };
    if (m_pendingFrom >= 0) {
        m_pendingFrom = renumbered(m_pendingFrom, first);
        m_pendingTo = renumbered(m_pendingTo, last);
    }
    const int oldSpan = oldLast - first + 1;
    const int newSpan = last - first + 1;
    const auto at = m_boxes.begin() + first;
    if (newSpan > oldSpan)
        m_boxes.insert(at + oldSpan, std::size_t(newSpan - oldSpan), Box{});
    else if (newSpan < oldSpan)
        m_boxes.erase(at + newSpan, at + oldSpan);
    for (int i = first; i <= last; ++i)
        m_boxes[std::size_t(i)] = Box{};
    if (m_changedFrom < 0) {
        m_changedFrom = first;
        m_changedTo = last;
    } else {
        // A change that waited for a page size came before: its numbers may have moved.
        m_placeAll = true;
    }
}

// Whether the block's lines are still those of the box it had at `oldIndex`: the box ended at the
// block's end, and so held the same characters when it had the same length, in the same formats.
bool ScriptDocumentLayout::keepsItsLines(const QTextBlock &block, int oldIndex) const
{
    if (oldIndex < 0 || oldIndex >= int(m_boxes.size()))
        return false;
    const Box &box = m_boxes[std::size_t(oldIndex)];
    return box.broken && box.length == block.length() && box.blockFormat == block.blockFormatIndex()
           && box.charFormat == block.charFormatIndex() && block.layout()->lineCount() == int(box.lines.size())
           && block.isVisible() != box.lines.empty();
}

void ScriptDocumentLayout::relayOut()
{
    QTextDocument *doc = document();
    // A null page size holds the layout back (while many blocks change at once); the changes wait.
    if (doc->pageSize().isNull() || (!m_placeAll && m_changedFrom < 0))
        return;
    const int count = int(m_boxes.size());
    const double left = columnLeft();
    if (left != m_placedColumnLeft) {
        m_placedColumnLeft = left;
        m_placeAll = true;
    }
    // The change joins what is still pending: placing runs from the earlier start, and does not stop
    // before it has passed both the changed blocks and the place where the pending ones begin.
    int from = m_placeAll ? 0 : m_changedFrom;
    int to = m_placeAll ? count - 1 : m_changedTo;
    if (m_placeAll) {
        for (Box &box : m_boxes)
            box.placed = false;
    } else if (m_pendingFrom >= 0) {
        to = std::max({to, m_pendingTo, m_pendingFrom});
        from = std::min(from, m_pendingFrom);
    }
    if (from > 0 && !m_boxes[std::size_t(from - 1)].placed)
        from = 0;
    m_changedFrom = -1;
    m_changedTo = -1;
    m_placeAll = false;
    m_pendingFrom = from;
    m_pendingTo = to;
    // The pages in sight first: as far as a screen or two below where the change begins.
    placePending(-1, pendingTop() + sliceHeight(2));
}

double ScriptDocumentLayout::sliceHeight(int pages) const
{
    return pages * (m_pages ? m_pages->pitch() : PageGeometry{}.pitch());
}

void ScriptDocumentLayout::continueLater()
{
    if (m_continuationQueued || m_pendingFrom < 0)
        return;
    m_continuationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_continuationQueued = false;
        if (m_pendingFrom < 0 || document()->pageSize().isNull())
            return;
        placePending(-1, pendingTop() + sliceHeight(25));
    });
}

void ScriptDocumentLayout::ensurePlacedThrough(int index) const
{
    if (!m_placing && m_pendingFrom >= 0 && index >= m_pendingFrom && !document()->pageSize().isNull())
        const_cast<ScriptDocumentLayout *>(this)->placePending(index, 0);
}

void ScriptDocumentLayout::ensurePlacedTo(double y) const
{
    if (!m_placing && m_pendingFrom >= 0 && pendingTop() <= y && !document()->pageSize().isNull())
        const_cast<ScriptDocumentLayout *>(this)->placePending(-1, y);
}

void ScriptDocumentLayout::placePending(int throughIndex, double throughY)
{
    const int count = int(m_boxes.size());
    const int start = m_pendingFrom;
    if (start < 0)
        return;
    PageFlow flow = start == 0 ? startingFlow() : m_boxes[std::size_t(start - 1)].exit;
    double marginAbove = start == 0 ? 0 : m_boxes[std::size_t(start - 1)].bottomMargin;
    const double updateTop = start == 0 ? 0 : m_boxes[std::size_t(start - 1)].bottom();
    double updateBottom = -1;
    bool sliced = false;
    m_placing = true;
    QTextBlock block = document()->findBlockByNumber(start);
    int i = start;
    for (; i < count && block.isValid(); ++i, block = block.next()) {
        Box &box = m_boxes[std::size_t(i)];
        if (i > m_pendingTo && box.broken && box.placed && box.entryMargin == marginAbove && box.entry == flow) {
            updateBottom = box.top;
            break;
        }
        if (i > throughIndex && flow.y() > throughY) {
            updateBottom = flow.y();
            sliced = true;
            break;
        }
        if (!box.broken)
            breakLines(block, box);
        place(block, box, flow, marginAbove);
        marginAbove = box.bottomMargin;
    }
    m_placing = false;
    if (!sliced && updateBottom < 0)
        m_endY = flow.y();
    m_pendingFrom = sliced ? i : -1;
    if (sliced)
        continueLater();
    if (i == start && !sliced && updateBottom >= 0)
        return;

    const QSizeF size = documentSize();
    if (updateBottom < 0)
        updateBottom = std::max(size.height(), m_reportedSize.height());
    // The glyphs of the lines at both ends may reach out of their boxes.
    const double reach = glyphReach();
    Q_EMIT update(QRectF(0, updateTop - reach, size.width(), std::max(0.0, updateBottom - updateTop) + 2 * reach));
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT documentSizeChanged(size);
    }
}

void ScriptDocumentLayout::breakLines(const QTextBlock &block, Box &box)
{
    if (!box.formatted && m_formatBlock) {
        m_formatting = true;
        m_formatBlock(block);
        m_formatting = false;
    }
    box.formatted = true;
    QTextLayout *layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    box.topMargin = onLineGrid(format.topMargin());
    box.bottomMargin = onLineGrid(format.bottomMargin());
    box.lines.clear();
    box.length = block.length();
    box.blockFormat = block.blockFormatIndex();
    box.charFormat = block.charFormatIndex();
    box.broken = true;
    box.placed = false;
    if (!block.isVisible()) {
        layout->clearLayout();
        return;
    }

    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment()
                                                                                     : option.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    const bool rightToLeft = direction == Qt::RightToLeft;
    const double indent = format.indent() * document()->indentWidth();
    const double left = format.leftMargin() + (rightToLeft ? 0 : indent);
    const double right = format.rightMargin() + (rightToLeft ? indent : 0);
    const double width = std::max(0.0, m_columnWidth - left - right);
    layout->beginLayout();
    for (bool firstLine = true;; firstLine = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        const double textIndent = firstLine ? format.textIndent() : 0;
        line.setLineWidth(std::max(0.0, width - textIndent));
        line.setPosition(QPointF(left + (rightToLeft ? 0 : textIndent), 0));
        // As in a browser, the line box is the block's line height whatever the font's own line
        // spacing, and the glyphs are centred in it.
        const double glyphs = line.ascent() + line.descent() + line.leading();
        const double advance = format.lineHeight(glyphs, 1);
        box.lines.push_back({0, advance, onLineGrid((advance - glyphs) / 2)});
    }
    layout->endLayout();
}

void ScriptDocumentLayout::place(const QTextBlock &block, Box &box, PageFlow &flow, double marginAbove)
{
    box.entry = flow;
    box.entryMargin = marginAbove;
    // Vertical margins collapse: between two blocks stands the larger of the two.
    const double space = std::max(box.topMargin, marginAbove);
    const double top = flow.atStart() ? flow.y() : flow.y() + space;
    QTextLayout *layout = block.layout();
    const int lineCount = layout->lineCount();
    for (std::size_t j = 0; j < box.lines.size(); ++j) {
        Line &line = box.lines[j];
        const double offset = flow.place({line.advance, j == 0 ? space : 0.0}) - top;
        if (offset == line.offset && box.placed)
            continue;
        line.offset = offset;
        if (int(j) < lineCount) {
            QTextLine textLine = layout->lineAt(int(j));
            textLine.setPosition(QPointF(textLine.x(), offset + line.glyphTop));
        }
    }
    if (!box.placed || top != box.top)
        layout->setPosition(QPointF(m_placedColumnLeft, top));
    box.top = top;
    box.placed = true;
    box.exit = flow;
}

// ---- Painting and hit testing ----------------------------------------------------------------------

double ScriptDocumentLayout::glyphReach() const
{
    // A font's own line spacing exceeds its line box by a small part of the text size (about a
    // tenth here, for headings of twice the size a fifth); half the text size is ample.
    return std::max(16, document()->defaultFont().pixelSize()) / 2.0;
}

int ScriptDocumentLayout::boxIndexAt(double y) const
{
    const auto found = std::partition_point(m_boxes.begin(), m_boxes.end(),
                                            [y](const Box &box) { return box.bottom() <= y; });
    return int(std::min<std::ptrdiff_t>(found - m_boxes.begin(), std::ptrdiff_t(m_boxes.size()) - 1));
}

void ScriptDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_boxes.empty())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(), documentSize());
    const int count = int(m_boxes.size());
    const double reach = glyphReach();
    ensurePlacedTo(clip.bottom() + reach);
    int i = boxIndexAt(clip.top() - reach);
    for (QTextBlock block = document()->findBlockByNumber(i); block.isValid() && i < count; block = block.next(), ++i) {
        if (m_boxes[std::size_t(i)].top > clip.bottom() + reach)
            break;
        drawBlock(painter, context, block, clip);
    }
}

void ScriptDocumentLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                                     const QRectF &clip) const
{
    QTextLayout *layout = block.layout();
    if (!block.isVisible() || layout->lineCount() == 0)
        return;
    const int start = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection &range : context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            // A full-width selection marks the line of its cursor.
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            if (whole.start + whole.length == length - 1)
                ++whole.length;
            selections.append(whole);
        }
    }
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip);

    const int caret = context.cursorPosition;
    if (caret >= start && caret < start + length)
        layout->drawCursor(painter, QPointF(), caret - start, m_cursorWidth);
    else if (caret < -1 && !layout->preeditAreaText().isEmpty())
        layout->drawCursor(painter, QPointF(), layout->preeditAreaPosition() - (caret + 2), m_cursorWidth);

    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const QRectF box = layout->boundingRect().translated(layout->position());
        const double width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(box.width());
        painter->setPen(format.hasProperty(QTextFormat::BackgroundBrush)
                            ? format.background().color()
                            : context.palette.color(QPalette::Inactive, QPalette::WindowText));
        // An empty block is all rule: it runs through the block's middle.
        const double y = length == 1 ? box.top() + box.height() / 2 : box.bottom();
        const double middle = box.left() + box.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
}

int ScriptDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (m_boxes.empty())
        return -1;
    ensurePlacedTo(point.y());
    const int index = boxIndexAt(point.y());
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return -1;
    const QTextLayout *layout = block.layout();
    const int lineCount = layout->lineCount();
    if (lineCount == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    const QPointF at = point - layout->position();
    // The line boxes, not the glyphs (which may overlap), say which line a point is on.
    const std::vector<Line> &lines = m_boxes[std::size_t(index)].lines;
    const int boxCount = std::min(lineCount, int(lines.size()));
    int j = 0;
    while (j + 1 < boxCount && at.y() >= lines[std::size_t(j)].offset + lines[std::size_t(j)].advance)
        ++j;
    const QTextLine line = layout->lineAt(j);
    if (accuracy == Qt::ExactHit
        && (at.y() < line.y() || at.y() >= line.y() + line.height() || at.x() < line.x()
            || at.x() > line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(at.x(), QTextLine::CursorBetweenCharacters);
}

} // namespace rq::editor

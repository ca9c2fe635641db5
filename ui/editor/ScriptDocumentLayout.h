#pragma once

#include "ui/editor/PageGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextOption>

#include <functional>
#include <optional>
#include <vector>

class QTextBlock;
class QTextLayout;

namespace rq::editor {

// The layout of the script's text. Each block is broken into lines of the text column when it
// changes, and the blocks are placed one below the other, in the page bodies when the editor shows
// pages. After an edit only the changed blocks are broken again, and placing stops at the first
// block that is reached where it was reached before: a keystroke costs as much in a 300-page
// script as in a short one, and painting visits only the blocks in sight.
//
// Placing goes as far as the pages in sight first (a few pages below where it starts) and then on in
// slices, one per turn of the event loop, so that a long script comes on screen at once and the
// window answers while the rest is placed; the page count and the document's size grow as the slices
// come. Anything asked of a block or a place further down (its rectangle, a hit, a paint) places the
// script that far at once.
//
// Blocks keep their layouts at their places in the document (`QTextLayout::position`), so that a
// block's bounding rectangle and its lines' positions read as with any text layout.
class ScriptDocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
    // The text edit sets the caret's width here.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    // Without pages the text column stands inside the root frame's margins.
    ScriptDocumentLayout(QTextDocument *document, double columnWidth);

    // Gives a block its display formats before its lines are first broken (a freshly opened script
    // is formatted as it is laid out, not all at once); blocks that change are formatted by whoever
    // follows the changes.
    void setBlockFormatter(std::function<void(const QTextBlock &)> formatter) { m_formatBlock = std::move(formatter); }

    // Shows the text on pages, the text column `columnLeft` from the layout's left edge.
    void setPages(const PageGeometry &geometry, double columnLeft);
    // Whether blocks still wait for their places (the slices after a long change).
    bool isPlacing() const { return m_pendingFrom >= 0; }
    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width);
    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;
    // The box of one of the block's lines in document coordinates, the width of the text column;
    // the glyphs stand in its middle and may reach out of it.
    QRectF lineBox(const QTextBlock &block, int line) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Line
    {
        double offset = 0;   // the top of the line box below the block's origin
        double advance = 0;  // the line box's height: the block's line height
        double glyphTop = 0; // the glyphs' top in the line box: half the room the box leaves them
    };
    // What is known of one block.
    struct Box
    {
        // The flow as it reached the block, with the bottom margin of the block before: a block
        // reached the same way again stands where it stands, and so do all blocks after it.
        PageFlow entry{0};
        double entryMargin = 0;
        PageFlow exit{0}; // the flow below the block
        double top = 0; // the block's origin: the top of its layout
        double topMargin = 0;
        double bottomMargin = 0;
        std::vector<Line> lines;
        // What the lines were broken from, beside the text's own characters.
        int length = 0;
        int blockFormat = -1;
        int charFormat = -1;
        bool formatted = true; // the block has its display formats
        bool broken = false;   // the lines follow the block's text and format
        bool placed = false;   // the layout and its lines stand at `top` and the offsets
        double bottom() const { return lines.empty() ? top : top + lines.back().offset + lines.back().advance; }
    };
    // What the lines are broken by; a change of any of it breaks every block again.
    struct BreakKey
    {
        QFont font;
        QTextOption::WrapMode wrapMode = QTextOption::WordWrap;
        QTextOption::Flags flags;
        Qt::Alignment alignment;
        double tabStopDistance = 0;
        double indentWidth = 0;
        bool operator==(const BreakKey &other) const;
    };

    BreakKey currentBreakKey() const;
    // The bottom of the last line of the text.
    double contentBottom() const;
    void noteChange(int from, int charsRemoved, int charsAdded);
    bool keepsItsLines(const QTextBlock &block, int oldIndex) const;
    void relayOut();
    // Places the pending blocks until block `throughIndex` is placed and the flow has passed
    // `throughY`, or until nothing is pending.
    void placePending(int throughIndex, double throughY);
    void continueLater();
    // What a query needs placed before it reads the boxes.
    void ensurePlacedThrough(int index) const;
    void ensurePlacedTo(double y) const;
    double pendingTop() const;
    double sliceHeight(int pages) const;
    void breakLines(const QTextBlock &block, Box &box);
    void place(const QTextBlock &block, Box &box, PageFlow &flow, double marginAbove);
    PageFlow startingFlow() const;
    double columnLeft() const;
    int boxIndexAt(double y) const;
    // How far glyphs may stand above or below their line boxes, at most.
    double glyphReach() const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block, const QRectF &clip) const;

    double m_columnWidth;
    std::optional<PageGeometry> m_pages;
    double m_pagedColumnLeft = 0;
    double m_placedColumnLeft = 0;
    int m_cursorWidth = 1;
    std::vector<Box> m_boxes;
    BreakKey m_breakKey;
    // The blocks to break again and the first to place; everything when `m_placeAll`.
    int m_changedFrom = -1;
    int m_changedTo = -1;
    bool m_placeAll = true;
    // The first block whose place is not known yet (-1 when every block is placed), and the last
    // block that must be placed again even where the flow reaches it as before.
    int m_pendingFrom = -1;
    int m_pendingTo = -1;
    bool m_continuationQueued = false;
    bool m_formatting = false;
    bool m_placing = false;
    std::function<void(const QTextBlock &)> m_formatBlock;
    double m_endY = 0;
    QSizeF m_reportedSize;
};

} // namespace rq::editor

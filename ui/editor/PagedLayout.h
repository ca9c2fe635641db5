#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

namespace rq::editor {

class ScriptEditor;

// The measures of the script's pages, in pixels. Each page is a sheet with a header area (the top
// margin and the spacing below the empty header), a body that holds the text, and a footer area
// (the spacing, the page-number line and the bottom margin); sheets are separated by a gap.
struct PageGeometry
{
    double pageWidth = 827;
    double pageHeight = 1169;
    double gap = 40;
    double margin = 96;
    double spacing = 10;
    // One line of the editor's text: the font's line height times 1.2.
    double footerLineHeight = 19.2;

    double pitch() const { return pageHeight + gap; }
    double headerArea() const { return margin + spacing; }
    double footerArea() const { return spacing + footerLineHeight + margin; }
    double bodyHeight() const { return pageHeight - headerArea() - footerArea(); }
    double textWidth() const { return pageWidth - 2 * margin; }
    // Page indices count from 0.
    double pageTop(int page) const { return page * pitch(); }
    double bodyTop(int page) const { return pageTop(page) + headerArea(); }
    double bodyBottom(int page) const { return bodyTop(page) + bodyHeight(); }
    double footerLineTop(int page) const { return bodyBottom(page) + spacing; }
    // The pages that content ending at `contentBottom` needs: at least one.
    int pageCountFor(double contentBottom) const;
    // The bottom of the last page's footer plus 2 px.
    double minimumHeight(int pageCount) const { return pageTop(pageCount - 1) + pageHeight + 2; }
};

// One line of laid-out text: its height and the space above it (the collapsed block margin for the
// first line of a block, 0 otherwise).
struct LineBox
{
    double height = 0;
    double spaceAbove = 0;
};

// Flows lines into page bodies: a line that would cross the lower bound of a body moves whole to
// the top of the next body, and the space above it is dropped there. Returns each line's top.
std::vector<double> flowLines(const PageGeometry &geometry, const std::vector<LineBox> &lines);

// The paged layout of the script editor: its text column on sheets of A4 proportions with page
// numbers. The text document paginates with a page of one sheet plus one gap, the root frame's top
// margin the header area and its bottom margin the footer area and the gap. After every step the
// page count is worked out from the laid-out content; when it changes, the furniture (the
// editor's minimum height) is laid out again in the next frame. Sheets, shadows and page numbers are
// painted behind the text; none of it is part of the document.
class PagedLayout : public QObject
{
    Q_OBJECT

public:
    explicit PagedLayout(ScriptEditor &editor);

    const PageGeometry &geometry() const { return m_geometry; }
    // The pages laid out (the furniture) and the pages the content needs now.
    int pageCount() const { return m_pageCount; }
    int neededPageCount() const;

Q_SIGNALS:
    void pageCountChanged(int pageCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyGeometry();
    void checkPageCount();
    void layOutFurniture();
    bool isInFurniture(const QPoint &viewportPos) const;

    QPointer<ScriptEditor> m_editor;
    PageGeometry m_geometry;
    int m_pageCount = 1;
    bool m_furniturePending = false;
    bool m_pressInFurniture = false;
    bool m_applying = false;
    int m_fontPixelSize = 0;
};

} // namespace rq::editor

#pragma once

#include <vector>

namespace rq::editor {

// The sheet of every page, the title page's included: A4 proportions, 8.27 x 11.69 inches at 100
// pixels per inch; the space between two sheets; the margin on every side of a sheet's text.
inline constexpr int sheetWidth = 827;
inline constexpr int sheetHeight = 1169;
inline constexpr int sheetGap = 40;
inline constexpr int sheetMargin = 96;

// The measures of the script's pages, in pixels. Each page is a sheet with a header area (the top
// margin and the spacing below the empty header), a body that holds the text, and a footer area
// (the spacing, the page-number line and the bottom margin); sheets are separated by a gap.
struct PageGeometry
{
    double pageWidth = sheetWidth;
    double pageHeight = sheetHeight;
    double gap = sheetGap;
    double margin = sheetMargin;
    double spacing = 10;
    // The line box of one line of the editor's text: 1.2 times the text size.
    double footerLineHeight = 19.2;

    double pitch() const { return pageHeight + gap; }
    double headerArea() const { return margin + spacing; }
    double footerArea() const { return spacing + footerLineHeight + margin; }
    double bodyHeight() const { return pageHeight - headerArea() - footerArea(); }
    constexpr double textWidth() const { return pageWidth - 2 * margin; }
    // Page indices count from 0.
    double pageTop(int page) const { return page * pitch(); }
    double bodyTop(int page) const { return pageTop(page) + headerArea(); }
    double bodyBottom(int page) const { return bodyTop(page) + bodyHeight(); }
    double footerLineTop(int page) const { return bodyBottom(page) + spacing; }
    // The pages that content ending at `contentBottom` needs: at least one.
    int pageCountFor(double contentBottom) const;
    // The bottom of the last page's footer plus 2 px.
    double minimumHeight(int pageCount) const { return pageTop(pageCount - 1) + pageHeight + 2; }

    bool operator==(const PageGeometry &) const = default;
};

// One line of laid-out text: its height and the space above it (the collapsed block margin for the
// first line of a block, 0 otherwise).
struct LineBox
{
    double height = 0;
    double spaceAbove = 0;
};

// Places lines one below the other: on pages, a line that would cross the lower bound of a body
// moves whole to the top of the next body, and the space above it is dropped there; without pages,
// in one endless column from `top`.
class PageFlow
{
public:
    // Pages start with the first body; `geometry` must outlive the flow.
    explicit PageFlow(const PageGeometry &geometry);
    explicit PageFlow(double top);

    // The top of the next line, which then ends the flow.
    double place(const LineBox &line);

    // Where the flow stands: below the last line placed, on the page of that line.
    double y() const { return m_y; }
    int page() const { return m_page; }
    bool atStart() const { return m_atStart; }

    bool operator==(const PageFlow &) const = default;

private:
    const PageGeometry *m_geometry = nullptr;
    double m_y = 0;
    int m_page = 0;
    bool m_atStart = true;
};

// The tops of `lines` flowed into the page bodies.
std::vector<double> flowLines(const PageGeometry &geometry, const std::vector<LineBox> &lines);

} // namespace rq::editor

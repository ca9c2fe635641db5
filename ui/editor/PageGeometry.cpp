#include "ui/editor/PageGeometry.h"

#include <cmath>

namespace rq::editor {

namespace {

// Rounding of the laid-out positions: content ending within half a pixel of a body's end is inside it.
constexpr double tolerance = 0.5;

} // namespace

int PageGeometry::pageCountFor(double contentBottom) const
{
    const double beyondFirstBody = contentBottom - bodyBottom(0) - tolerance;
    if (beyondFirstBody <= 0)
        return 1;
    return 1 + int(std::ceil(beyondFirstBody / pitch()));
}

PageFlow::PageFlow(const PageGeometry &geometry) : m_geometry(&geometry), m_y(geometry.bodyTop(0)) {}

PageFlow::PageFlow(double top) : m_y(top) {}

double PageFlow::place(const LineBox &line)
{
    double top = m_atStart ? m_y : m_y + line.spaceAbove;
    // A line taller than a whole body stays where it is: moving it would never end.
    if (m_geometry && !m_atStart && top + line.height > m_geometry->bodyBottom(m_page) + tolerance) {
        ++m_page;
        top = m_geometry->bodyTop(m_page);
    }
    m_y = top + line.height;
    m_atStart = false;
    return top;
}

std::vector<double> flowLines(const PageGeometry &geometry, const std::vector<LineBox> &lines)
{
    std::vector<double> tops;
    tops.reserve(lines.size());
    PageFlow flow(geometry);
    for (const LineBox &line : lines)
        tops.push_back(flow.place(line));
    return tops;
}

} // namespace rq::editor

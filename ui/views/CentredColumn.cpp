/*
 * Lays out a single widget as a centred column of limited width. The constructor caps the column's
 * width and hands it to addItem through addWidget, and the layout owns that one item. columnWidth
 * clamps the available width between the item's minimum and maximum. setGeometry and
 * heightForWidth both use it, so the height reported matches the width the column is given.
 */
#include "ui/views/CentredColumn.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace rq::views {

CentredColumnLayout::CentredColumnLayout(QWidget *column, int maxWidth, QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(maxWidth);
    // addWidget wraps the column in a layout item and passes it to addItem.
    addWidget(column);
}

CentredColumnLayout::~CentredColumnLayout()
{
    // The layout owns its item.
    delete m_item;
}

void CentredColumnLayout::addItem(QLayoutItem *item)
{
    // There is only one slot, so adding a second item deletes the first.
    delete m_item;
    m_item = item;
}

QLayoutItem *CentredColumnLayout::itemAt(int index) const
{
    return index == 0 ? m_item : nullptr;
}

QLayoutItem *CentredColumnLayout::takeAt(int index)
{
    if (index != 0)
        return nullptr;
    // Hands ownership of the item to the caller and leaves the layout empty.
    return std::exchange(m_item, nullptr);
}

QSize CentredColumnLayout::withMargins(QSize size) const
{
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int CentredColumnLayout::columnWidth(int available) const
{
    // Available 1200 with maximum 800 gives 800. Available 200 with minimum 300 gives 300, wider
    // than the space.
    return std::max(m_item->minimumSize().width(), std::min(available, m_item->maximumSize().width()));
}

QSize CentredColumnLayout::sizeHint() const
{
    return withMargins(m_item ? m_item->sizeHint() : QSize(0, 0));
}

QSize CentredColumnLayout::minimumSize() const
{
    return withMargins(m_item ? m_item->minimumSize() : QSize(0, 0));
}

bool CentredColumnLayout::hasHeightForWidth() const
{
    return m_item && m_item->hasHeightForWidth();
}

int CentredColumnLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Called only when hasHeightForWidth is true, which needs an item. The item's height is asked
    // for the width it will actually get.
    return m_item->heightForWidth(columnWidth(width - margins.left() - margins.right())) + margins.top()
         + margins.bottom();
}

Qt::Orientations CentredColumnLayout::expandingDirections() const
{
    // The sides take any width beyond the column's; the height is the column's own.
    return Qt::Horizontal | (m_item ? m_item->expandingDirections() & Qt::Vertical : Qt::Orientations());
}

void CentredColumnLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (!m_item)
        return;
    const QRect inside = rect.marginsRemoved(contentsMargins());
    const int width = columnWidth(inside.width());
    // With 1001 pixels inside and an 800 column, 201 are spare: 100 go to the left and 101 to the
    // right. A column wider than the space starts at the left edge.
    const int spare = std::max(0, inside.width() - width);
    m_item->setGeometry(QRect(inside.left() + spare / 2, inside.top(), width, inside.height()));
}

} // namespace rq::views

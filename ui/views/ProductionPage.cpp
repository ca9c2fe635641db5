/*
 * Builds the shared page frame: a scroll area holding a centred column with a header and a body
 * layout. Alongside it are an empty-state box, a card grid layout and a shadow painter. Icon
 * colours come from the theme, so ProductionPage and EmptyStateBox paint their icons once at
 * construction and again on each themeChanged signal. CardGridLayout does all its work in arrange:
 * heightForWidth calls it only to measure, and setGeometry calls it to place the items.
 */
#include "ui/views/ProductionPage.h"

#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/FixedColors.h"
#include "ui/views/CentredColumn.h"
#include "ui/views/ScrollFollow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rq::views {

namespace {

QColor faded(QColor color, qreal opacity)
{
    // Scales the existing alpha rather than replacing it: alpha 1.0 at opacity 0.5 gives 0.5.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

ProductionPage::ProductionPage(const QString &heading, const QString &line, const QString &actionText, int maxWidth,
                               QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("productionPage"));
    setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside, not to the page
    // The content follows the viewport's width, so the column layout can centre within it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Content that cannot narrow to the window, such as a wide table, scrolls sideways too.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followPointerOnScroll(this);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("productionContent"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->setSpacing(0);

    m_column = new QWidget(content);
    m_column->setObjectName(QStringLiteral("productionColumn"));
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addLayout(new CentredColumnLayout(m_column, maxWidth));
    // The stretch keeps the column at the top when the content is shorter than the viewport.
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(8);
    m_heading = new QLabel(heading, m_column);
    m_heading->setObjectName(QStringLiteral("pageHeading"));
    m_heading->setWordWrap(true);
    auto *lineLabel = new QLabel(line, m_column);
    lineLabel->setObjectName(QStringLiteral("pageLine"));
    lineLabel->setWordWrap(true);
    titles->addWidget(m_heading);
    titles->addWidget(lineLabel);
    // Stretch factor 1 gives the titles all free width, leaving the button at its own size.
    header->addLayout(titles, 1);

    m_action = new QPushButton(actionText, m_column);
    m_action->setObjectName(QStringLiteral("pageAction"));
    m_action->setProperty("class", QStringLiteral("accent-button"));
    m_action->setProperty("surface", QStringLiteral("--bg-secondary"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setIconSize(QSize(18, 18));
    header->addWidget(m_action, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(32);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);

    setWidget(content);
    paintActionIcon();
    // The icon colour comes from the theme, so it is painted again after every theme change.
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { paintActionIcon(); });
}

void ProductionPage::revealSoon(QWidget *added)
{
    scrollIntoViewSoon(this, added);
}

void ProductionPage::paintActionIcon()
{
    // Painted at the widget's device pixel ratio so the 18 px icon stays sharp on dense screens.
    m_action->setIcon(QIcon(theme::iconPixmap(QStringLiteral("plus"), 18, theme::onAccentColor(), devicePixelRatioF())));
}

EmptyStateBox::EmptyStateBox(const QString &icon, const QString &heading, const QString &line, int height,
                             QWidget *parent)
    : QFrame(parent), m_iconName(icon)
{
    setObjectName(QStringLiteral("emptyState"));
    setFixedHeight(height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // This stretch and the one at the end centre the icon, heading and line vertically within the
    // fixed height.
    layout->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedHeight(48);
    layout->addWidget(m_icon);
    layout->addSpacing(16);
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("emptyHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_heading);
    layout->addSpacing(8);
    m_line = new QLabel(line, this);
    m_line->setObjectName(QStringLiteral("emptyLine"));
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    // The line is the heading's colour, a little fainter.
    auto *faint = new QGraphicsOpacityEffect(m_line);
    faint->setOpacity(0.8);
    m_line->setGraphicsEffect(faint);
    layout->addWidget(m_line);
    layout->addStretch(1);
    paintIcon();
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { paintIcon(); });
}

void EmptyStateBox::paintIcon()
{
    const theme::ThemeColors &theme = theme::themeColors();
    // The icon uses the secondary text colour at half its alpha.
    m_icon->setPixmap(theme::iconPixmap(m_iconName, 48, faded(theme.textSecondary, 0.5), devicePixelRatioF()));
}

CardGridLayout::CardGridLayout(int minColumnWidth, int gap, bool stretchRows, QWidget *parent)
    : QLayout(parent), m_minColumn(minColumnWidth), m_gap(gap), m_stretchRows(stretchRows)
{
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    // The layout owns its items, so it deletes each one taken out.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CardGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *CardGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // Invalidating makes the parent lay out again with the item gone.
    invalidate();
    return item;
}

QSize CardGridLayout::sizeHint() const
{
    // Sized for three minimum columns: a minimum of 200 with a gap of 16 gives 632.
    const int width = m_minColumn * 3 + m_gap * 2;
    return QSize(width, heightForWidth(width));
}

QSize CardGridLayout::minimumSize() const
{
    // A zero minimum lets the grid shrink to any width; columnCount still keeps one column.
    return QSize(0, 0);
}

int CardGridLayout::columnCount(int width) const
{
    // Width 700, minimum 200, gap 16: (700 + 16) / (200 + 16) = 3 columns. Width 400 gives 1.
    return std::max(1, (width + m_gap) / (m_minColumn + m_gap));
}

int CardGridLayout::heightForWidth(int width) const
{
    // Measures only; with apply false no item is moved.
    return arrange(QRect(0, 0, width, 0), false);
}

void CardGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect &rect, bool apply) const
{
    std::vector<QLayoutItem *> shown;
    shown.reserve(std::size_t(m_items.size()));
    for (QLayoutItem *item : m_items) {
        // Hidden widgets report empty and take no cell, so later cards close up.
        if (!item->isEmpty())
            shown.push_back(item);
    }
    const int columns = columnCount(rect.width());
    // Width 700 in 3 columns with gap 16: (700 - 32) / 3 = 222.67 each. Rounding the edges gives 0
    // to 223, 239 to 461 and 477 to 700, so every gap stays 16 and the row ends exactly at the
    // right edge.
    const double columnWidth = double(rect.width() - m_gap * (columns - 1)) / columns;
    auto left = [&](std::size_t column) { return int(std::lround(column * (columnWidth + m_gap))); };
    auto right = [&](std::size_t column) { return int(std::lround(column * (columnWidth + m_gap) + columnWidth)); };
    int y = rect.y();
    // Holds the heights of the row being laid out, indexed by column.
    std::vector<int> heights(static_cast<std::size_t>(columns), 0);
    for (std::size_t start = 0; start < shown.size(); start += std::size_t(columns)) {
        const std::size_t end = std::min(start + std::size_t(columns), shown.size());
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            QLayoutItem *item = shown[i];
            const int w = right(i - start) - left(i - start);
            // Cards with wrapping text report their height for this exact cell width.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            heights[i - start] = h;
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (std::size_t i = start; i < end; ++i) {
                const int h = m_stretchRows ? rowHeight : heights[i - start];
                shown[i]->setGeometry(QRect(rect.x() + left(i - start), y, right(i - start) - left(i - start), h));
            }
        }
        // The gap goes only between rows, so the last row adds none.
        y += rowHeight + (end < shown.size() ? m_gap : 0);
    }
    // Returns the total height, which is 0 when no item is shown.
    return y - rect.y();
}

void paintSoftShadow(QPainter &painter, const QRectF &rect, qreal radius, qreal offsetY, qreal blur, qreal alpha)
{
    // Save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF base = rect.translated(0, offsetY);
    // The card covers the middle, so only the edge is drawn: the band the offset uncovers below
    // the card, then rings of one pixel fading outwards, a cheap blur of the shadow's edge.
    QColor c(0, 0, 0);
    c.setAlphaF(alpha);
    if (offsetY > 0) {
        // The band fades from the card's bottom to the shifted bottom. It is inset by the radius
        // so it stays inside the rounded corners.
        QLinearGradient fade(0, rect.bottom(), 0, base.bottom());
        fade.setColorAt(0, c);
        c.setAlphaF(0);
        fade.setColorAt(1, c);
        painter.fillRect(QRectF(base.left() + radius, rect.bottom(), base.width() - 2 * radius, offsetY), fade);
    }
    // Blur 6 gives 3 rings; with alpha 0.3 their alphas are 0.225, 0.15 and 0.075 going outwards.
    const int steps = std::max(1, int(std::ceil(blur / 2)));
    for (int i = 0; i < steps; ++i) {
        c.setAlphaF(alpha * (steps - i) / (steps + 1));
        QPen ring(c, 1);
        // A cosmetic pen stays one device pixel wide whatever the painter's transform.
        ring.setCosmetic(true);
        painter.setPen(ring);
        const qreal spread = i + 0.5;
        painter.drawRoundedRect(base.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }
    painter.restore();
}

} // namespace rq::views

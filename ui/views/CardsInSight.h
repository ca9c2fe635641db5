#pragma once

#include "ui/core/Value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace rq::views {

// A grid of cards in as many equal columns of at least `minColumnWidth` as fit, `gap` apart, with
// one card for every record of a list, that makes card widgets only for the rows in sight and a
// screen's height around them. A card that scrolls out of reach is shown another record as that
// comes into reach, so a list of thousands costs a few dozen cards. The card that holds the focus
// stays made wherever it is. Tab and Shift+Tab go through the cards' controls in list order, making
// and scrolling to the cards they reach. The grid must stand inside a scroll area's content.
class CardsInSight : public QWidget
{
    Q_OBJECT

public:
    struct Cards
    {
        // Builds a card with its controls, its parent the grid.
        std::function<QWidget *(QWidget *grid)> make;
        // Shows the record at `index` of the list in a card.
        std::function<void(QWidget *card, const core::Value &record, std::size_t index)> show;
        // The height of a card of `width`; every card of that width has it.
        std::function<int(QWidget *card, int width)> height;
    };

    CardsInSight(int minColumnWidth, int gap, Cards cards, QWidget *parent = nullptr);

    // Shows the records of `list` (anything but a list shows none).
    void setRecords(const core::Value &list);
    // Shows the records of `list`, with the grid hidden and `emptyState` shown when there are none;
    // with `revealAdded`, records added since the last call are brought into sight.
    void showRecords(const core::Value &list, QWidget *emptyState, bool revealAdded);
    const core::Value &records() const { return m_list; }
    std::size_t count() const { return m_list.items().size(); }
    int columnCount() const;

    // The place of the record whose card holds `widget`; nullopt outside every card.
    std::optional<std::size_t> indexOf(const QWidget *widget) const;
    // The cards made now, in list order.
    std::vector<QWidget *> madeCards() const;
    // Scrolls the card of `index` into sight once the layouts have placed it, and gives the focus
    // to its control named `control` (the card's first control when it has none of that name).
    void focusControl(std::size_t index, const QString &control, Qt::FocusReason reason);
    // Scrolls the card of `index` into sight once the layouts have placed it.
    void reveal(std::size_t index);
    // After the record at `place` has gone: the focus goes to the control named `control` of the
    // card now at that place, or of the last card when the last one went, or to `whenEmpty`.
    void focusAfterRemoval(std::size_t place, const QString &control, QWidget *whenEmpty);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Cells
    {
        int columns = 1;
        double columnWidth = 0;
        int rowHeight = 0;
    };

    Cells cellsFor(int width) const;
    QRect cellRect(std::size_t index, const Cells &cells) const;
    void placeCards();
    void watchScrollArea();
    QWidget *cardAt(std::size_t index);
    QWidget *takeSpare();
    void release(std::size_t index);
    static QList<QWidget *> controlsOf(const QWidget *card);
    QWidget *controlOutside(bool next) const;
    bool moveFocus(std::size_t index, int control, bool next);

    int m_minColumn;
    int m_gap;
    Cards m_cards;
    core::Value m_list;
    std::vector<QWidget *> m_made; // by place: the card showing that record, or null
    std::vector<QWidget *> m_spare;
    QWidget *m_measure = nullptr; // a hidden card that gives the height of cards
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    std::optional<std::size_t> m_pinned; // a card kept made until it comes into reach
    QPointer<QAbstractScrollArea> m_area;
    bool m_placing = false;
};

// Paints the scrolled page's background, in the secondary background colour, and marks the page
// opaque, so that Qt moves what is already drawn when the page scrolls and paints only the strip
// that comes into view.
void paintOpaqueBackground(QWidget *page);

} // namespace rq::views

#pragma once

#include "ui/views/ProductionPage.h"

#include <QLabel>
#include <QImage>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace rq::testing {

// The cards the grid of `view` has made, those named `name`, in list order: top to bottom, then
// left to right.
inline QList<QWidget *> madeCards(const QWidget *view, const QString &name)
{
    QList<QWidget *> cards;
    for (QWidget *card : view->findChildren<QWidget *>(name)) {
        if (!card->isHidden())
            cards.push_back(card);
    }
    std::sort(cards.begin(), cards.end(), [](QWidget *a, QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return cards;
}

// The columns of the grid, from the width of its cards.
inline int gridColumns(const QWidget *card)
{
    const int gap = 24;
    return int(std::lround(double(card->parentWidget()->width() + gap) / (card->width() + gap)));
}

inline bool showsEmptyState(const QWidget *view)
{
    const auto *empty = view->findChild<views::EmptyStateBox *>(QStringLiteral("emptyState"));
    return empty && empty->isVisible();
}

inline QString emptyStateHeading(const QWidget *view)
{
    return view->findChild<QWidget *>(QStringLiteral("emptyState"))->findChild<QLabel *>(QStringLiteral("emptyHeading"))->text();
}

} // namespace rq::testing

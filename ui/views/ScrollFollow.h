#pragma once

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

namespace rq::views {

// Scrolls `area` so that `widget`, just added to its content, is in sight once the layouts have
// placed it. Nothing happens when either is gone by then.
void scrollIntoViewSoon(QScrollArea *area, QWidget *widget);

// When `area` scrolls under a pointer that stays still, the widget now under the pointer gets
// its hover state and the one that was under it loses it, as if the pointer had moved.
void followPointerOnScroll(QAbstractScrollArea *area);

} // namespace rq::views

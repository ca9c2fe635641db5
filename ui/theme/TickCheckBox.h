#pragma once

#include <QCheckBox>

namespace rq::theme {

// A check box whose box the style sheet draws (its size, edge and fill) and which, while ticked,
// shows a white tick in it, as a browser's check box does: a style-sheet indicator alone draws no
// tick.
class TickCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    // The box's square, in the check box's own coordinates.
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rq::theme

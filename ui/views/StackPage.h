#pragma once

#include <QWidget>

class QStackedWidget;

namespace rq::views {

// A page of a QStackedWidget that counts towards the stack's size only while it is the page
// shown. A stack otherwise takes the size of its largest page: a tall form behind a short prompt
// would give the prompt a scroll bar and push it off the middle.
class StackPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};

// Shows page `index` of `stack` and has the layouts around it measure it again.
void showStackPage(QStackedWidget *stack, int index);

} // namespace rq::views

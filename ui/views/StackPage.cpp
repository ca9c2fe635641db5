#include "ui/views/StackPage.h"

#include <QLayout>
#include <QStackedWidget>

namespace rq::views {

QSize StackPage::sizeHint() const
{
    return isHidden() ? QSize(0, 0) : QWidget::sizeHint();
}

QSize StackPage::minimumSizeHint() const
{
    return isHidden() ? QSize(0, 0) : QWidget::minimumSizeHint();
}

bool StackPage::hasHeightForWidth() const
{
    return !isHidden() && QWidget::hasHeightForWidth();
}

int StackPage::heightForWidth(int width) const
{
    if (isHidden())
        return -1;
    return layout() ? layout()->totalHeightForWidth(width) : QWidget::heightForWidth(width);
}

void showStackPage(QStackedWidget *stack, int index)
{
    if (stack->currentIndex() == index)
        return;
    stack->setCurrentIndex(index);
    // The pages' sizes were worked out while another was shown; let the scroll area see them again.
    for (int i = 0; i < stack->count(); ++i)
        stack->widget(i)->updateGeometry();
    stack->updateGeometry();
}

} // namespace rq::views

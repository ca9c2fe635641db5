#include "ui/theme/FirstControl.h"

#include <QPointer>
#include <QWidget>

namespace rq::theme {

namespace {

// The named control, kept by the view as a child object so that it goes with the view.
class FirstControlMark : public QObject
{
public:
    FirstControlMark(QWidget *view, QWidget *control) : QObject(view), control(control)
    {
        setObjectName(QStringLiteral("firstControlMark"));
    }

    QPointer<QWidget> control;
};

bool takesTab(const QWidget *widget, const QWidget *view)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled()
        && widget->isVisibleTo(view) && view->isAncestorOf(widget);
}

} // namespace

void setFirstControl(QWidget *view, QWidget *control)
{
    delete view->findChild<FirstControlMark *>(QStringLiteral("firstControlMark"), Qt::FindDirectChildrenOnly);
    if (control)
        new FirstControlMark(view, control);
}

QWidget *firstControl(QWidget *view)
{
    if (!view)
        return nullptr;
    if (auto *mark = view->findChild<FirstControlMark *>(QStringLiteral("firstControlMark"), Qt::FindDirectChildrenOnly);
        mark && mark->control && mark->control->isEnabled() && mark->control->isVisibleTo(view))
        return mark->control;
    // The focus chain runs through the whole window; the view's controls need not follow it at once.
    for (QWidget *w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        if (takesTab(w, view))
            return w;
    }
    return nullptr;
}

bool focusFirstControl(QWidget *view)
{
    QWidget *control = firstControl(view);
    if (!control)
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace rq::theme

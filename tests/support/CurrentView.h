#pragma once

#include <QLayout>
#include <QWidget>

namespace rq::testing {

// The view the workspace shows under `root` (the window or the App), or nullptr on the home screen:
// the one widget laid out in the content area.
inline QWidget *currentView(const QWidget *root)
{
    const QWidget *holder = root->findChild<QWidget *>(QStringLiteral("currentViewHolder"));
    if (!holder || !holder->layout() || holder->layout()->count() == 0)
        return nullptr;
    return holder->layout()->itemAt(0)->widget();
}

} // namespace rq::testing

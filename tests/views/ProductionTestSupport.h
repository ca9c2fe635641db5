#pragma once

#include "tests/support/EventLoopIdle.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TestFiles.h"
#include "ui/core/Value.h"
#include "ui/store/AppStore.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace rq::testing {

// A store holding a project with one list, and settings of the test's choosing.
inline std::unique_ptr<store::AppStore> storeWithList(const char *key, const core::Value &list,
                                                     const core::Value &settings = core::Value::emptyObject())
{
    core::Value project = core::Value::object({{"metadata", core::Value::emptyObject()}});
    if (!list.isMissing())
        project = project.with(key, list);
    return std::make_unique<store::AppStore>(project, settings, [](const core::Value &) {});
}

// The pointer coming onto a widget and leaving it again, as the window system reports it.
inline void pointerEnters(QWidget *widget)
{
    const QPointF inside(4, 4);
    QEnterEvent enter(inside, widget->mapToGlobal(inside), widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void pointerLeaves(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace rq::testing

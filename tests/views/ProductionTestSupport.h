#pragma once

#include "tests/support/FakeHost.h"
#include "ui/core/Value.h"
#include "ui/store/AppStore.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QSaveFile>
#include <QTemporaryDir>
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

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QSaveFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.commit();
    return path;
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

// Lets queued host answers and the steps after them run.
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace rq::testing

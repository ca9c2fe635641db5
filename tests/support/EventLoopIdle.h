#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace rq::testing {

// Runs the event loop until it has nothing left to do (no posted event, no queued call, no zero
// timer: the loop is about to wait for the outside world), or until the timeout passes; true when it
// ran idle. A paint that a widget asked for is a posted event, so after this none is pending.
inline bool runUntilIdle(int timeoutMs = 5000)
{
    QEventLoop loop;
    bool idle = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection waiting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            idle = true;
            loop.quit();
        });
    deadline.start(timeoutMs);
    loop.exec();
    QObject::disconnect(waiting);
    return idle;
}

} // namespace rq::testing

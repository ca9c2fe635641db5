#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace rq::testing {

namespace Internal {

// Notes whether any event reached any object of the program since it was last asked, leaving out
// its own nudges.
class EventWatch : public QObject
{
public:
    EventWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool takeDelivered()
    {
        const bool delivered = m_delivered;
        m_delivered = false;
        return delivered;
    }
    // Wakes the loop for one more pass without counting as work.
    void nudge() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != this && !(event->type() == QEvent::Timer && watched == m_ignored))
            m_delivered = true;
        return false;
    }
    void ignoreTimersOf(QObject *object) { m_ignored = object; }

private:
    bool m_delivered = true;
    QObject *m_ignored = nullptr;
};

} // namespace Internal

// Lets queued work run: runs the event loop until one whole pass of it delivers nothing (no posted
// event, no queued call, no timer that was due: the loop is about to wait for the outside world), or
// until the timeout passes; true when it ran idle. Host answers, the steps after them and the paints
// that widgets asked for have all run by then. Work on other threads is not waited for: wait for its
// result with FakeHost::waitUntil.
inline bool runUntilIdle(int timeoutMs = 5000)
{
    QEventLoop loop;
    Internal::EventWatch watch;
    bool idle = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    watch.ignoreTimersOf(&deadline);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection waiting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (idle)
                return;
            if (watch.takeDelivered()) {
                watch.nudge();
                return;
            }
            idle = true;
            loop.quit();
        });
    deadline.start(timeoutMs);
    watch.nudge();
    loop.exec();
    QObject::disconnect(waiting);
    return idle;
}

} // namespace rq::testing

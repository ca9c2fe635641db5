#pragma once

#include "tests/support/CurrentView.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

#include <functional>

// What the benchmarks of the program's window share: its set-up, the watch of the current view's
// paint and the turn of the event loop until a condition holds.
namespace rq::bench {

// The program's fonts and style sheet, as the interface sets them up before its first window.
inline void setUpLikeTheProgram()
{
    static const bool done = [] {
        rq::shell::registerEmbeddedFonts();
        rq::shell::applyTheme(QStringLiteral("light"));
        return true;
    }();
    (void)done;
}


// Notes the first paint of the current view, or of anything inside it, after arm(): the frame that
// shows the view to the user.
class ViewPaintWatch : public QObject
{
public:
    explicit ViewPaintWatch(rq::shell::App &app) : m_app(app) { QCoreApplication::instance()->installEventFilter(this); }
    ~ViewPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    void arm() { m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *view = rq::testing::currentView(&m_app);
            auto *widget = static_cast<QWidget *>(watched);
            if (view && (widget == view || view->isAncestorOf(widget)))
                m_painted = true;
        }
        return false;
    }

private:
    rq::shell::App &m_app;
    bool m_painted = false;
};

// Turns the event loop until `done` holds; the turn in which it became true is finished, so a paint
// that set it has been flushed.
inline void runEventLoopUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

} // namespace rq::bench

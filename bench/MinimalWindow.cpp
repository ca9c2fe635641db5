// The start-up anchor: the least a Qt Widgets program does to show a window of the main window's size.
// Reports its first paint on standard error the way the program does with REELQUILL_REPORT_FIRST_PAINT,
// so bench/startup-time.sh can time both from process start to first paint.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Reported once the paint cycle that began here is over, as the program does.
            QTimer::singleShot(0, this, [] {
                std::fputs("minimal window: first paint\n", stderr);
                std::fflush(stderr);
            });
        }
        return QWidget::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(1200, 800);
    window.show();
    return app.exec();
}

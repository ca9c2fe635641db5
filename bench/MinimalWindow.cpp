// The start-up anchor: the least a Qt Widgets program does to show a window of the main window's size
// with one line of text in it. Loading fonts is most of the start of any window that shows text, so
// the program is measured against this window, not against an empty one. Reports the first paint of
// its text on standard error the way the program does with REELQUILL_REPORT_FIRST_PAINT, so
// bench/startup-time.sh can time both from process start to that paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class Line : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent *event) override
    {
        const bool result = QLabel::event(event);
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Reported once the paint cycle that drew the text is over, as the program does.
            QTimer::singleShot(0, this, [] {
                std::fputs("minimal window: first paint\n", stderr);
                std::fflush(stderr);
            });
        }
        return result;
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new Line(QStringLiteral("Start writing..."), &window), 0, Qt::AlignCenter);
    window.resize(1200, 800);
    window.show();
    return app.exec();
}

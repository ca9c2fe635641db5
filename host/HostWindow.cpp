/*
 * Builds the main window from the main-window settings. It serves the start page from the embedded
 * files to take its title and style sheet. The sheet becomes the application's style sheet only
 * when it was served as a file and holds no theme variables. Work given to afterFirstPaint waits
 * on an application-wide event filter. That filter is installed with the first item and removed at
 * the first paint of any widget in this window, and the items then run together on a later
 * event-loop turn.
 */
#include "host/HostWindow.h"

#include "host/StartPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

namespace rq::host {

QImage windowIconImage(const context::WindowIcon &icon)
{
    // The image wraps the icon's RGBA bytes without owning them, so copy() detaches it before the
    // icon can go away. Each row is width * 4 bytes.
    return QImage(reinterpret_cast<const uchar *>(icon.rgba.constData()), context::WindowIcon::width,
                  context::WindowIcon::height, context::WindowIcon::width * 4, QImage::Format_RGBA8888)
        .copy();
}

void centreOnScreen(QWidget *window)
{
    // The pointer's place picks the screen among several; asking the display for it waits for an
    // answer, so it is not asked where there is one screen only.
    QScreen *screen = nullptr;
    if (QGuiApplication::screens().size() > 1)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Example: an 800-wide window on a 1920-wide area starting at x 0 moves to x 560.
    window->move(available.x() + (available.width() - window->width()) / 2,
                 available.y() + (available.height() - window->height()) / 2);
}

HostWindow::HostWindow(const context::ApplicationContext &context, QWidget *parent) : QWidget(parent)
{
    const context::MainWindowSettings &settings = context.configuration.mainWindow;
    setObjectName(settings.label);
    setWindowFlags(Qt::Window | (settings.decorated ? Qt::WindowFlags() : Qt::FramelessWindowHint));
    setWindowTitle(settings.title);
    setWindowIcon(QIcon(QPixmap::fromImage(windowIconImage(context.windowIcon))));
    setMinimumSize(settings.minimumSize);
    resize(settings.size);
    setAcceptDrops(settings.dragDropEnabled);
    // Centring uses the size set just above, so it must come after resize.
    if (settings.centred)
        centreOnScreen(this);

    const context::ServedFile page = context::serveRequest(context.embedded.table, settings.startPage);
    const QString html = QString::fromUtf8(page.body);
    m_pageTitle = startPageTitle(html);
    m_styleSheetPath = startPageStyleSheet(html);
    if (!m_styleSheetPath.isEmpty()) {
        const context::ServedFile sheet = context::serveRequest(context.embedded.table, m_styleSheetPath);
        const QString text = QString::fromUtf8(sheet.body);
        // The theme template carries var(--name) tokens that only the interface's theme can resolve.
        if (sheet.namesFile() && !text.contains(QLatin1String("var(--")))
            qApp->setStyleSheet(text);
    }
}

void HostWindow::showStartPageContent()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("root"));
    root->setAttribute(Qt::WA_StyledBackground);
    root->setWindowTitle(m_pageTitle);
    layout->addWidget(root);
}

void HostWindow::reportFirstPaint()
{
    afterFirstPaint([] {
        std::fputs("reelquill: first paint\n", stderr);
        std::fflush(stderr);
    });
}

void HostWindow::afterFirstPaint(std::function<void()> work)
{
    // The filter is installed only with the first item, so further items added before the paint
    // don't install it twice.
    if (m_afterFirstPaint.empty())
        qApp->installEventFilter(this);
    m_afterFirstPaint.push_back(std::move(work));
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_afterFirstPaint.empty() && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        qApp->removeEventFilter(this);
        // Run once the paint cycle that began here is over.
        QTimer::singleShot(0, this, [work = std::exchange(m_afterFirstPaint, {})] {
            for (const std::function<void()> &step : work)
                step();
        });
    }
    // Returning false lets every event, the paint included, go on as usual.
    return false;
}

} // namespace rq::host

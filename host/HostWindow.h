#pragma once

#include "host/context/ApplicationContext.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace rq::host {

// The main window: frameless, sized, titled and centred as the configuration says, with the start
// page's style sheet applied. Its content comes from the interface.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    HostWindow(const context::ApplicationContext &context, QWidget *parent = nullptr);

    // The start page's title and linked style sheet, as served from the embedded files.
    QString pageTitle() const { return m_pageTitle; }
    QString styleSheetPath() const { return m_styleSheetPath; }

    // Shows the start page's own content: its empty root element.
    void showStartPageContent();
    // Writes a line to standard error at the first paint (start-up measurement).
    void reportFirstPaint();
    // Runs `work` once the paint cycle of the window's first frame is over, after the work given
    // before it.
    void afterFirstPaint(std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_pageTitle;
    QString m_styleSheetPath;
    std::vector<std::function<void()>> m_afterFirstPaint;
};

// Centres `window` on the screen it will appear on.
void centreOnScreen(QWidget *window);
QImage windowIconImage(const context::WindowIcon &icon);

} // namespace rq::host

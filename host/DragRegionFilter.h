#pragma once

#include <QObject>

namespace rq::host {

class HostBridge;

// The drag region of the frameless window. A widget with the dynamic property `dragRegion` set to true
// moves its window when pressed with the primary button, and a double click directly on it toggles
// maximise through the bridge. A press on the window's outer edge resizes it; the pointer shows
// the resize shape over that edge.
class DragRegionFilter : public QObject
{
    Q_OBJECT

public:
    explicit DragRegionFilter(HostBridge &bridge, QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

    static constexpr int resizeBorder = 5;

private:
    void showResizeCursor(Qt::Edges edges);

    HostBridge &m_bridge;
    bool m_resizeCursorShown = false;
};

} // namespace rq::host

// The main window's surface made ahead of its content: the window paints the same first frame into
// the same backing store as one whose surface is made when it is shown.
#include "host/SurfaceWarmup.h"

#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

QImage firstFrame(bool surfaceAhead)
{
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(320, 200);
    std::optional<rq::host::SurfaceWarmup> surface;
    if (surfaceAhead) {
        surface.emplace(&window);
        EXPECT_TRUE(window.testAttribute(Qt::WA_WState_Created));
        EXPECT_EQ(window.backingStore()->size(), window.size());
    }
    // The content comes after the surface, as the interface does.
    window.setStyleSheet(QStringLiteral("background: #f4efe6; color: #3b2f2f;"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("New Project"), &window));
    layout->addWidget(new QLabel(QStringLiteral("Start a blank screenplay workspace"), &window));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QPaintDevice *device = window.backingStore()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    return static_cast<const QImage *>(device)->copy();
}

} // namespace

TEST(SurfaceWarmup, TheFirstFrameIsTheSameWhenTheSurfaceIsMadeAhead)
{
    const QImage plain = firstFrame(false);
    const QImage ahead = firstFrame(true);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(ahead.size(), plain.size());
    EXPECT_TRUE(ahead == plain);
}

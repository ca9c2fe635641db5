// The main window's first frame: the work given for after it runs once, in the order it was given,
// once the frame is painted.
#include "host/HostWindow.h"
#include "host/context/ApplicationContext.h"
#include "host/context/EmbeddedFileTable.h"

#include "tests/support/EventLoopIdle.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace rq::host;

TEST(HostWindow, WorkForAfterTheFirstFrameRunsOnceInOrder)
{
    HostWindow window(rq::context::build_context(rq::context::embeddedFiles()));
    std::vector<int> ran;
    window.afterFirstPaint([&ran] { ran.push_back(1); });
    window.afterFirstPaint([&ran] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran.size() == 2; }));
    window.update();
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

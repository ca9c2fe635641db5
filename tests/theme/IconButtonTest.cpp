/*
 * Tests IconButton in two forms. A styled button takes its icon colour from a theme token and
 * switches to a hover colour while the pointer is over it. A painted button draws itself at a
 * fixed size with an opacity that fadeTo eases. Icon colour is read from the icon's pixmap at its
 * icon size; painted output is checked by grabbing the widget and looking for the red among pixels
 * that are not the background. The fixture installs the embedded assets before each test and sets
 * the shared ThemeSignals instance back to light afterwards.
 */
#include "ui/theme/IconButton.h"

#include "tests/support/EmbeddedAssets.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QEnterEvent>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using rq::theme::IconButton;
using rq::theme::IconButtonDrawing;
using rq::theme::ThemeSignals;

namespace {

// The colour of the strokes of an icon: its most opaque pixel.
QColor strokeColour(const QImage &image)
{
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > strongest.alpha())
                strongest = pixel;
    // Alpha is forced to 255 so that a partly transparent stroke still compares equal to the
    // opaque colour the tests expect.
    strongest.setAlpha(255);
    return strongest;
}

// The colours of a grabbed widget other than its background.
QSet<QRgb> inkColours(const QImage &image, QColor background)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel != background)
                colours.insert(pixel.rgb());
    return colours;
}

QColor iconColour(const IconButton &button)
{
    return strokeColour(button.icon().pixmap(button.iconSize()).toImage());
}

class IconButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { rq::testing::installEmbeddedAssets(); }
    void TearDown() override { ThemeSignals::instance().setTheme(QStringLiteral("light")); }

    static void hover(QWidget &widget, bool over)
    {
        if (over) {
            // sendEvent delivers the event at once, so the icon colour can be read right after
            // hover returns.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &leave);
        }
    }
};

TEST_F(IconButtonTest, AStyledButtonFollowsThePointerAndTheTheme)
{
    IconButton button(QStringLiteral("x"), 18,
                      rq::theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("#ef4444")));
    // The first value comes from the light set, which TearDown restores after every test.
    EXPECT_EQ(iconColour(button), QColor(0x5C, 0x5C, 0x60));
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);

    ThemeSignals::instance().setTheme(QStringLiteral("dark"));
    EXPECT_EQ(iconColour(button), QColor(0x9E, 0x9E, 0x9E));
    hover(button, true);
    EXPECT_EQ(iconColour(button), QColor(0xEF, 0x44, 0x44));
    hover(button, false);
    EXPECT_EQ(iconColour(button), QColor(0x9E, 0x9E, 0x9E));
}

TEST_F(IconButtonTest, APaintedButtonDrawsAtItsOpacityAndEasesToANewOne)
{
    QWidget window;
    window.resize(80, 80);
    window.setStyleSheet(QStringLiteral("background: white"));
    auto *button = new IconButton(QStringLiteral("trash-2"), 16,
                                  rq::theme::IconButtonOptions::painted(QStringLiteral("#ef4444"), QSize(32, 32)),
                                  &window);
    // At opacity 0 the button draws nothing, so its red must be absent from the first grab.
    button->setOpacity(0.0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->sizeHint(), QSize(32, 32));
    const QRgb red = QColor(0xEF, 0x44, 0x44).rgb();
    EXPECT_FALSE(inkColours(button->grab().toImage(), Qt::white).contains(red));

    button->fadeTo(1.0, 50);
    // fadeTo sets the target at once while the opacity itself moves there over 50 ms; the wait
    // allows up to 2000 ms for it to arrive.
    EXPECT_DOUBLE_EQ(button->targetOpacity(), 1.0);
    EXPECT_LT(button->opacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->opacity() == 1.0; }, 2000));
    EXPECT_TRUE(inkColours(button->grab().toImage(), Qt::white).contains(red));

    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The click lands at (1, 1), just inside the top-left corner of the button, and must still
    // count as one click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1)); // a corner still counts
    EXPECT_EQ(clicks.size(), 1);
}

} // namespace

// The home screen and the settings dialog as they are drawn: colours and geometry read from
// grabbed widgets, in both themes.
#include "tests/support/EventLoopIdle.h"
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/FakeHost.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/GlobalSettings.h"
#include "ui/shell/App.h"
#include "ui/shell/HomeScreen.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/Titlebar.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/theme/ThemeTable.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace shell = rq::shell;

namespace {

// `over` with `top` laid on it at the given opacity, as a translucent fill is composed.
QColor composed(QColor over, QColor top, double alpha)
{
    // Each channel is blended by straight alpha and rounded to the nearest integer. For example,
    // 255 below and 59 above at 0.05 gives 255 × 0.95 + 59 × 0.05 = 245.2, which rounds to 245.
    // The result is an opaque colour, since only red, green and blue are passed.
    auto mix = [alpha](int below, int above) { return int(std::lround(below * (1 - alpha) + above * alpha)); };
    return QColor(mix(over.red(), top.red()), mix(over.green(), top.green()), mix(over.blue(), top.blue()));
}

// Returns the largest of the three per-channel differences and ignores alpha. For example, (10,
// 20, 30) against (13, 15, 30) gives 5. The tests compare it with tolerances of 1 to 3.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The leftmost column of `area` in `image` holding a pixel clearly unlike `background` (the
// start of a text's ink).
int firstInkColumn(const QImage &image, const QRect &area, QColor background)
{
    // The scan runs column by column, top to bottom within each column, so the first hit is the
    // leftmost column whatever its row. Only a difference above 60 counts, so faint anti-aliased
    // fringes close to the background are passed over.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (distance(image.pixelColor(x, y), background) > 60)
                return x;
        }
    }
    // Returns -1 when no pixel of the area stands out, and also when the area is empty.
    return -1;
}

// Each test runs once per theme name given in the instantiation below, and GetParam() selects
// which theme it is.
class ShellLooksTest : public ::testing::TestWithParam<const char *>
{
protected:
    // The store must be installed before createAppStore, which reads from it. The theme is applied
    // after the window is shown, and runUntilIdle lets that restyling finish before anything is
    // grabbed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rq::testing::installEmbeddedAssets(); // the icons
        rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(dir.filePath("settings.ini")));
        store = rq::project::createAppStore(rq::platform::keyValueStore());
        app = std::make_unique<shell::App>(*store);
        app->resize(1200, 800);
        app->show();
        shell::applyTheme(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(rq::testing::runUntilIdle());
    }
    // Puts the light theme back after each run, so a dark run does not carry its colours into
    // later tests.
    void TearDown() override { shell::applyTheme(QStringLiteral("light")); }

    // Theme values are looked up by their CSS-variable names and parsed by QColor, so each must be
    // a colour string QColor understands.
    QColor theme(const char *name) const { return QColor(rq::theme::themeValue(QString::fromLatin1(name))); }

    QTemporaryDir dir;
    rq::testing::FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<shell::App> app;
};

INSTANTIATE_TEST_SUITE_P(BothThemes, ShellLooksTest, ::testing::Values("light", "dark"));

TEST_P(ShellLooksTest, NewProjectCardIsOneThinBlueLayerWithAFaintDashedEdge)
{
    auto *home = app->findChild<shell::HomeScreen *>();
    ASSERT_TRUE(home);
    QWidget *card = home->findChild<QWidget *>(QStringLiteral("newProjectCard"));
    ASSERT_TRUE(card);
    // The card's rectangle in the home screen's coordinates, so the grabbed image holds the card
    // alone with its top-left corner at (0, 0).
    const QRect place(card->mapTo(home, QPoint(0, 0)), card->size());
    const QImage shot = home->grab(place).toImage();

    const QColor blue(59, 130, 246);
    const QColor fill = composed(theme("--bg-primary"), blue, 0.05);
    // Sampled 10 px in from the left at mid-height, clear of the dashed edge that the loop below
    // reads in columns 0 and 1.
    const QColor inside = shot.pixelColor(10, shot.height() / 2);
    EXPECT_LE(distance(inside, fill), 2) << inside.name().toStdString() << " where " << fill.name().toStdString()
                                         << " was expected";

    // Along the straight part of the left edge, the dashes are the strongest pixels there.
    const QColor dash = composed(fill, blue, 0.3);
    // Starting from the inside sample means a pixel wins only if it differs from the fill more
    // than the inside does. Rows within 20 px of the top and bottom are skipped.
    QColor strongest = inside;
    for (int y = 20; y < shot.height() - 20; ++y) {
        for (int x = 0; x < 2; ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (distance(pixel, fill) > distance(strongest, fill))
                strongest = pixel;
        }
    }
    EXPECT_LE(distance(strongest, dash), 3) << strongest.name().toStdString() << " where " << dash.name().toStdString()
                                            << " was expected";
}

TEST_P(ShellLooksTest, HomeColumnIsAtMost900WideWithItsSpacingInside)
{
    auto *home = app->findChild<shell::HomeScreen *>();
    QWidget *column = home->findChild<QWidget *>(QStringLiteral("homeColumn"));
    QWidget *newCard = home->findChild<QWidget *>(QStringLiteral("newProjectCard"));
    QWidget *openCard = home->findChild<QWidget *>(QStringLiteral("openProjectCard"));
    ASSERT_TRUE(column && newCard && openCard);
    const QWidget *viewport = home->findChild<QScrollArea *>()->viewport();

    EXPECT_EQ(column->width(), 900);
    // The column is centred in the viewport, and the 1 px tolerance absorbs an odd leftover split
    // into halves.
    EXPECT_NEAR(column->mapTo(viewport, QPoint(0, 0)).x(), (viewport->width() - 900) / 2.0, 1);
    // 900 - 2 x 40 = 820 of content: two cards of 398 px with 24 px between them.
    EXPECT_EQ(newCard->width(), 398);
    EXPECT_EQ(openCard->width(), 398);
    EXPECT_EQ(newCard->mapTo(column, QPoint(0, 0)).x(), 40);
    EXPECT_EQ(openCard->mapTo(column, QPoint(0, 0)).x(), 40 + 398 + 24);

    // Narrower than the column: the spacing stays inside what there is.
    app->resize(800, 800);
    // Lets the relayout after the resize finish before widths are read.
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(column->width(), viewport->width());
    // Both cards share the viewport width less 80 px of side padding and the 24 px gap. For
    // example, a 790 px viewport gives (790 − 104) / 2 = 343.
    EXPECT_NEAR(newCard->width(), (viewport->width() - 80 - 24) / 2.0, 1);
    EXPECT_EQ(newCard->mapTo(column, QPoint(0, 0)).x(), 40);
}

TEST_P(ShellLooksTest, SettingsSectionHeadingsAreBoldAndStartWithTheFieldLabels)
{
    store->setSettingsOpen(true);
    // Lets the dialog be built and shown before findChild looks for it.
    ASSERT_TRUE(rq::testing::runUntilIdle());
    auto *dialog = app->findChild<shell::SettingsDialog *>();
    ASSERT_TRUE(dialog);
    QWidget *box = dialog->findChild<QWidget *>(QStringLiteral("settingsBox"));
    ASSERT_TRUE(box);
    // Returns the first label in the box whose text matches exactly, or null when none does.
    auto label = [box](const char *text) -> QLabel * {
        for (QLabel *candidate : box->findChildren<QLabel *>()) {
            if (candidate->text() == QString::fromUtf8(text))
                return candidate;
        }
        return nullptr;
    };
    // A single grab of the box serves every measurement, so all ink columns are in the box's
    // coordinates, as inkStart's mapped rectangles are.
    const QImage shot = box->grab().toImage();
    const QColor background = theme("--bg-primary");
    auto inkStart = [&](QLabel *of) {
        return firstInkColumn(shot, QRect(of->mapTo(box, QPoint(0, 0)), of->size()), background);
    };

    // Level-3 headings are bold, as the cards' headings on the home screen are.
    QLabel *cardHeading = nullptr;
    for (QLabel *candidate : app->findChild<shell::HomeScreen *>()->findChildren<QLabel *>()) {
        if (candidate->text() == QStringLiteral("New Project"))
            cardHeading = candidate;
    }
    ASSERT_TRUE(cardHeading);
    // The field label's ink start is the reference that both headings and the currency label are
    // measured against.
    const int fieldStart = inkStart(label("Auto-Save Interval"));
    ASSERT_GT(fieldStart, 0);
    for (const char *heading : {"Global Preferences", "Project Specific"}) {
        QLabel *shown = label(heading);
        ASSERT_TRUE(shown) << heading;
        // EXPECT_GE accepts any weight from QFont::Bold up, and the next check ties the exact
        // weight to the card heading's.
        EXPECT_GE(shown->font().weight(), QFont::Bold) << heading;
        EXPECT_EQ(shown->font().weight(), cardHeading->font().weight()) << heading;
        // Glyphs differ by a pixel of side bearing at most; an indent moves the text by 4 px.
        EXPECT_LE(std::abs(inkStart(shown) - fieldStart), 1) << heading;
    }
    EXPECT_LE(std::abs(inkStart(label("Budget Currency Symbol")) - fieldStart), 1);
}


// The pointer moved onto a widget through its window, as the window system reports it.
void pointAt(QWidget *widget)
{
    QWidget *window = widget->window();
    // Moving through the window handle lets Qt produce the enter and leave events itself.
    // processEvents delivers them, so underMouse and the hover style are current before the grab.
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, widget->rect().center()));
    QCoreApplication::processEvents();
}

TEST_P(ShellLooksTest, AHoveredTitleBarButtonLeavesTheBarsBottomBorder)
{
    auto *bar = app->findChild<shell::Titlebar *>();
    ASSERT_TRUE(bar);
    for (const char *name : {"minimizeButton", "closeButton"}) {
        SCOPED_TRACE(name);
        auto *button = bar->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        pointAt(button);
        ASSERT_TRUE(button->underMouse());
        const QImage shot = bar->grab().toImage();
        // With a 32 px bar, rows up to 30 belong to the hovered button and row 31 is the bar's
        // bottom border.
        ASSERT_EQ(shot.height(), 32);
        const int x = button->mapTo(bar, QPoint(3, 0)).x();
        // The close button has its own hover colour, chosen here by the 'c' that starts
        // "closeButton".
        const QColor hover = theme(name[0] == 'c' ? "--titlebar-close-hover" : "--titlebar-hover");
        EXPECT_LE(distance(shot.pixelColor(x, 15), hover), 1) << "hovered";
        EXPECT_LE(distance(shot.pixelColor(x, 30), hover), 1) << "down to the border";
        EXPECT_LE(distance(shot.pixelColor(x, 31), theme("--border")), 1) << "the border stays";
    }
}

TEST_P(ShellLooksTest, TheRecentRowsRemoveButtonTakesTheTertiaryBackgroundUnderThePointer)
{
    // The recent list is written before the home screen is rebuilt, so the new screen shows
    // exactly one row.
    rq::platform::keyValueStore().write(rq::project::recentProjectsKey,
                                        QStringLiteral(R"([{"path":"/films/a.reelquill","title":"A","lastOpened":1}])"));
    // Leaving home and coming back produces a home screen that reads the list just written.
    store->setCurrentView(QStringLiteral("dashboard"));
    store->setCurrentView(QStringLiteral("home"));
    // The replaced screens are deleted only when the deferred deletes are sent, so afterwards
    // findChild sees the current screen alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the screens left behind
    ASSERT_TRUE(rq::testing::runUntilIdle());
    auto *remove = app->findChild<QPushButton *>(QStringLiteral("removeRecentButton"));
    ASSERT_TRUE(remove);
    auto *home = app->findChild<shell::HomeScreen *>();
    const QRect place(remove->mapTo(home, QPoint(0, 0)), remove->size());
    const auto drawn = [&] { return home->grab(place).toImage(); };
    QImage shot = drawn();
    EXPECT_LE(distance(shot.pixelColor(5, 16), theme("--bg-secondary")), 1) << "nothing shows off the row";
    EXPECT_LE(distance(shot.pixelColor(16, 16), theme("--bg-secondary")), 1) << "no cross either";

    // The pointer comes onto the row straight where the button is.
    pointAt(app->findChild<shell::Titlebar *>());
    pointAt(remove);
    ASSERT_TRUE(remove->underMouse());
    shot = drawn();
    EXPECT_LE(distance(shot.pixelColor(5, 16), theme("--bg-tertiary")), 1) << "the background under the pointer";
}

} // namespace

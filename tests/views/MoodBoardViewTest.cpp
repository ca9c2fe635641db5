/*
 * Drives MoodBoardView over a store whose "moodboard" list the fixture's open sets. FakeHost
 * supplies queued answers for file dialogs and confirm questions, and records questions and
 * alerts. The fixture counts store notifications for the list in changes and finds card parts by
 * object name. It judges what a card shows from the painted pixels of its image box. The tests
 * cover adding files as one write, failed reads, grid and 4:3 sizing, placeholders with single
 * decoding, the delete button's visibility and confirmation, screen contents after deletion and
 * scrolling, cards made only near the visible part, and focus after deletion.
 */
#include "ui/views/MoodBoardView.h"

#include "tests/views/CardTestSupport.h"
#include "tests/views/ProductionTestSupport.h"
#include "ui/core/Base64.h"
#include "ui/views/MoodPictures.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/ThemeTable.h"
#include "ui/views/ProductionPage.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::MoodBoardView;

namespace {

// Encodes a solid colour as PNG bytes. The tests use these bytes both as file contents for the
// dialog and inside data urls.
QByteArray png(QColor color, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The caption "Inspiration" matches the caption that newly added pictures get, as checked in the
// first test.
Value picture(const char *id, const Value &url)
{
    return Value::object({{"id", id}, {"url", url}, {"caption", "Inspiration"}});
}

class MoodBoardViewTest : public ::testing::Test
{
protected:
    void open(const Value &board, int width = 1280)
    {
        store = rq::testing::storeWithList("moodboard", board);
        changes = 0;
        // The selector picks the moodboard list, and the callback counts each notification. The
        // first test expects a single notification for three files, which shows they are written
        // together.
        store->subscribe(
            store.get(), [](const rq::store::AppState &state) { return state.projectData["moodboard"]; },
            [this](const Value &) { ++changes; });
        view = std::make_unique<MoodBoardView>(*store);
        view->resize(width, 800);
        view->show();
        // Waiting here lets layout and the first paints finish before a test reads geometry or
        // pixels.
        ASSERT_TRUE(rq::testing::runUntilIdle());
    }

    const Value &list() const { return store->state().projectData["moodboard"]; }
    QList<QWidget *> cards() const { return rq::testing::madeCards(view.get(), QStringLiteral("moodCard")); }
    // QList::value returns null for an index out of range, so a missing card shows up as a null
    // pointer.
    QWidget *card(int index) const { return cards().value(index); }
    QWidget *imageBox(int index) const { return card(index)->findChild<QWidget *>(QStringLiteral("moodImage")); }
    QLineEdit *captionField(int index) const
    {
        return card(index)->findChild<QLineEdit *>(QStringLiteral("moodCaption"));
    }
    rq::theme::IconButton *deleteButton(int index) const
    {
        return card(index)->findChild<rq::theme::IconButton *>(QStringLiteral("moodDelete"));
    }
    QPushButton *addButton() const { return view->findChild<QPushButton *>(QStringLiteral("addMoodImages")); }
    rq::views::MoodPictures &pictures() const
    {
        return *view->findChild<rq::views::MoodPictures *>(QStringLiteral("moodPictures"));
    }
    int gridColumnCount() const { return rq::testing::gridColumns(card(0)); }
    // What the picture box shows, as painted: the picture fills its middle; the placeholder is a
    // grey icon and word on black.
    QColor middleOf(int index) const
    {
        const QImage shown = imageBox(index)->grab().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 4);
    }
    bool cardShowsPicture(int index) const
    {
        const QColor middle = middleOf(index);
        // A picture counts as shown only when the sampled colour is neither black nor grey
        // (saturation 0). That is why the pictures checked this way are saturated colours.
        return middle != QColor(Qt::black) && middle.saturation() > 0;
    }
    bool cardShowsPlaceholder(int index) const
    {
        // The conversion to RGB32 makes exact colour comparisons possible. A placeholder needs
        // black at the sample point, plus at least one light grey pixel somewhere, with equal
        // channels above 0x60.
        const QImage shown = imageBox(index)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.pixelColor(shown.width() / 2, shown.height() / 4) != QColor(Qt::black))
            return false;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.red() > 0x60 && c.red() == c.green() && c.green() == c.blue())
                    return true;
            }
        }
        return false;
    }

    // Holds the files handed to the dialog; the directory is removed along with the fixture.
    QTemporaryDir files;
    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<MoodBoardView> view;
    int changes = 0;
};

} // namespace

TEST_F(MoodBoardViewTest, ThreeImagesArriveTogetherInDialogOrder)
{
    // A null value stands for a project with no mood board list, so the view should show its empty
    // state.
    open(Value());
    EXPECT_TRUE(rq::testing::showsEmptyState(view.get()));
    EXPECT_EQ(rq::testing::emptyStateHeading(view.get()), QStringLiteral("Your mood board is empty"));
    const QByteArray red = png(Qt::red), green = png(Qt::green), blue = png(Qt::blue);
    // The names c, a, b are out of alphabetical order. The check below therefore proves that the
    // list follows the dialog's order (red, green, blue) and not the file names.
    const QStringList paths{rq::testing::writeFile(files, QStringLiteral("c.png"), red),
                            rq::testing::writeFile(files, QStringLiteral("a.png"), green),
                            rq::testing::writeFile(files, QStringLiteral("b.png"), blue)};
    host.openDialogAnswers.enqueue(paths);
    QTest::mouseClick(addButton(), Qt::LeftButton);
    // The click does not add anything at once; waitUntil keeps checking until the list holds three
    // records.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().size() == 3; }));

    EXPECT_EQ(changes, 1);
    const QByteArray expected[] = {red, green, blue};
    QSet<QString> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list().at(i)["url"].toStdString(), rq::core::makeDataUrl("image/png", expected[i]));
        EXPECT_EQ(list().at(i)["caption"], Value("Inspiration"));
        ids.insert(list().at(i)["id"].toQString());
    }
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(store->state().isDirty);
    ASSERT_EQ(int(cards().size()), 3);
    EXPECT_FALSE(rq::testing::showsEmptyState(view.get()));
    EXPECT_EQ(captionField(2)->text(), QStringLiteral("Inspiration"));
    EXPECT_TRUE(FakeHost::waitUntil([&] { return cardShowsPicture(0) && cardShowsPicture(2); }));
}

TEST_F(MoodBoardViewTest, FailedReadAmongThreeAddsNone)
{
    // The board starts with one grey picture. The second file in the new batch does not exist.
    open(Value::array({picture("1", Value(rq::core::makeDataUrl("image/png", png(Qt::gray))))}));
    store->setIsDirty(false);
    changes = 0;
    host.openDialogAnswers.enqueue(QStringList{rq::testing::writeFile(files, QStringLiteral("a.png"), png(Qt::red)),
                                               files.filePath(QStringLiteral("missing.png")),
                                               rq::testing::writeFile(files, QStringLiteral("b.png"), png(Qt::blue))});
    QTest::mouseClick(addButton(), Qt::LeftButton);
    // After the alert appears, running until idle gives any late write a chance to show before the
    // checks.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return !host.alerts.isEmpty(); }));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.alerts, QStringList{QStringLiteral("Failed to load image")});
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(store->state().isDirty);

    // An empty dialog answer adds nothing and raises no new alert, so the single alert remains.
    host.openDialogAnswers.enqueue(QStringList{});
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.alerts.size(), 1);
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(MoodBoardViewTest, CardsKeepTheirColumnWidthAndFourByThreePictures)
{
    const Value url(rq::core::makeDataUrl("image/png", png(Qt::red, QSize(400, 100))));
    // The window is 1400 px wide, wider than the at most 1200 px column.
    open(Value::array({picture("1", url)}), 1400);
    // The column of at most 1200 px holds four columns of at least 280 px; one card takes one.
    QWidget *grid = card(0)->parentWidget();
    EXPECT_EQ(grid->width(), 1200);
    EXPECT_EQ(gridColumnCount(), 4);
    QWidget *box = imageBox(0);
    // Four columns with three 24 px gaps give (1200 − 72) / 4 = 282 px per card.
    EXPECT_NEAR(card(0)->width(), (1200 - 3 * 24) / 4.0, 1);
    EXPECT_NEAR(box->height(), box->width() * 3.0 / 4.0, 1);

    // At 700 px only two columns fit, so a card is (grid width − 24) / 2 wide.
    view->resize(700, 800);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(gridColumnCount(), 2);
    EXPECT_NEAR(card(0)->width(), (grid->width() - 24) / 2.0, 1);
    EXPECT_NEAR(box->height(), box->width() * 3.0 / 4.0, 1);

    // A wide picture covers the box: its middle fills the whole box, nothing is left black.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return cardShowsPicture(0); }));
    // The picture is 400×100 (4:1) and the box is 4:3. Covering the box scales the picture to the
    // box's height and crops its sides, so pixels near the bottom and left edges are red.
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(2, shown.height() / 2), QColor(Qt::red));
}

TEST_F(MoodBoardViewTest, BrokenPictureShowsAPlaceholderAndIsDecodedOnce)
{
    const Value good(rq::core::makeDataUrl("image/png", png(Qt::blue)));
    // Three urls: one with invalid base64 "@@@", one good, and the number 42 instead of a string.
    // The first and third must show the placeholder.
    open(Value::array({picture("1", "data:image/png;base64,@@@"), picture("2", good), picture("3", Value(42))}));
    ASSERT_TRUE(FakeHost::waitUntil([&] { return cardShowsPlaceholder(0) && cardShowsPicture(1); }));
    EXPECT_TRUE(cardShowsPlaceholder(2));
    // Taken after the first paint. Editing captions writes to the store and repaints, yet the
    // count must stay the same, which shows decoded pictures are reused.
    const int decodes = pictures().decodeCount();

    QTest::keyClick(captionField(1), Qt::Key_End);
    // The check right after typing shows that each keystroke writes the caption to the store at
    // once.
    QTest::keyClicks(captionField(1), QStringLiteral("!"));
    EXPECT_EQ(list().at(1)["caption"], Value("Inspiration!"));
    captionField(0)->selectAll();
    QTest::keyClick(captionField(0), Qt::Key_Backspace);
    EXPECT_EQ(list().at(0)["caption"], Value(""));
    EXPECT_EQ(captionField(0)->placeholderText(), QStringLiteral("Add a caption..."));
    view->update();
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_TRUE(cardShowsPicture(1));
    EXPECT_EQ(pictures().decodeCount(), decodes);
}

TEST_F(MoodBoardViewTest, DeleteButtonAppearsOnHoverAndAsksFirst)
{
    // The urls are empty strings, and the delete buttons start fully transparent.
    open(Value::array({picture("1", ""), picture("2", "")}));
    EXPECT_DOUBLE_EQ(deleteButton(0)->opacity(), 0.0);
    rq::testing::pointerEnters(card(0));
    // Hovering card 0 raises only card 0's button, and leaving it lowers the button again.
    EXPECT_DOUBLE_EQ(deleteButton(0)->targetOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(deleteButton(1)->targetOpacity(), 0.0);
    rq::testing::pointerLeaves(card(0));
    EXPECT_DOUBLE_EQ(deleteButton(0)->targetOpacity(), 0.0);
    store->setIsDirty(false);

    // A no answer still records the question but removes nothing and leaves the flag clear.
    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(deleteButton(1), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this image?")});
    EXPECT_EQ(list().size(), 2u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(deleteButton(1), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list().at(0)["id"], Value("1"));
    // The view drops the card as well as the record.
    EXPECT_EQ(int(cards().size()), 1);
}

TEST_F(MoodBoardViewTest, ADeletedCardLeavesNoTraceOnScreen)
{
    // At 1400 px the three cards sit in one row of four columns.
    open(Value::array({picture("1", ""), picture("2", ""), picture("3", "")}), 1400);
    QWidget *gone = card(2);
    // The place the card and its shadow took, in window coordinates.
    const QRect place(gone->mapTo(view.get(), QPoint(0, 0)), gone->size());
    // The card's place in view coordinates, widened by 10 px on each side to take in its shadow.
    const QRect around = place.adjusted(-10, -10, 10, 10);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(deleteButton(2), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(int(cards().size()), 2);

    // What the window shows now, not a fresh rendering of it: every pixel where the card and its
    // shadow were is the board's background again.
    const QImage screen = view->screen()->grabWindow(view->winId()).toImage();
    // The screen image is in device pixels, so logical points are scaled: at ratio 2, point (10,
    // 20) reads pixel (20, 40).
    const qreal ratio = screen.devicePixelRatio();
    const QColor background = rq::theme::themeColors().bgSecondary;
    int stale = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (screen.pixelColor(QPoint(int(x * ratio), int(y * ratio))) != background)
                ++stale;
        }
    }
    EXPECT_EQ(stale, 0) << "pixels of the deleted card left in " << around.x() << "," << around.y();
}

namespace {

// The largest difference of one colour channel between two images of one size. A soft shadow cut at
// the edge of the view may round one level apart when moved rather than painted anew; what a stale
// or missing strip leaves is far more.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are read as QRgb through the scan lines, so both images must be 32-bit with one
        // size. The caller converts both to RGB32 and asserts equal size before calling.
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                std::abs(qGreen(rowA[x]) - qGreen(rowB[x])), std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
        }
    }
    return largest;
}

} // namespace

TEST_F(MoodBoardViewTest, ScrollingShowsWhatAFreshPaintShows)
{
    rq::core::Array images;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Twelve pictures cycle through four colours so that neighbouring cards differ, and a badly
    // placed strip shows up in the comparison.
    for (int i = 0; i < 12; ++i)
        images.push_back(picture("p", Value(rq::core::makeDataUrl("image/png", png(colors[i % 4])))));
    open(Value(std::move(images)), 1000);
    // The loop starts only once no decodes are pending and the first card is painted.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return pictures().pendingCount() == 0 && cardShowsPicture(0); }));
    QScrollBar *bar = view->findChild<rq::views::ProductionPage *>()->verticalScrollBar();
    // The scroll range must pass 400 so that positions 400 and 360 can be reached.
    ASSERT_GT(bar->maximum(), 400);
    // Scrolling moves what is already on screen and paints the strip that comes into view; the
    // result must be what painting the whole view anew gives.
    for (int y : {40, 80, 120, 400, 360, bar->maximum(), 0}) {
        bar->setValue(y);
        FakeHost::waitUntil([&] { return pictures().pendingCount() == 0; });
        ASSERT_TRUE(rq::testing::runUntilIdle());
        const QImage onScreen = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), fresh.size());
        // A difference of at most 2 allows for shadow rounding, as explained above
        // largestChannelDifference.
        EXPECT_LE(largestChannelDifference(onScreen, fresh), 2) << "at scroll position " << y;
    }
}

namespace {

Value manyPictures(int count, const Value &url)
{
    rq::core::Array images;
    // Ids run "0" to "count−1", so every id is unique.
    for (int i = 0; i < count; ++i)
        images.push_back(picture(std::to_string(i).c_str(), url));
    return Value(std::move(images));
}

} // namespace

// Pictures added to a long board come into sight, as a card made for them at the end.
TEST_F(MoodBoardViewTest, AddedPicturesAreBroughtIntoSightAtTheEndOfALongBoard)
{
    const Value url(rq::core::makeDataUrl("image/png", png(Qt::red)));
    open(manyPictures(2000, url));
    EXPECT_LT(cards().size(), 100) << "cards are made only around the part in sight";
    host.openDialogAnswers.enqueue(
        QStringList{rq::testing::writeFile(files, QStringLiteral("new.png"), png(Qt::green))});
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().size() == 2001; }));
    QWidget *viewport = view->findChild<rq::views::ProductionPage *>()->viewport();
    auto lastInSight = [&] {
        QWidget *last = cards().last();
        // A y beyond 100000 places the card at the end of the board. The card must also lie wholly
        // inside the viewport.
        return last->y() > 100000 && viewport->rect().contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size()));
    };
    EXPECT_TRUE(FakeHost::waitUntil(lastInSight, 5000));
    // Green is the new picture, so the last card must paint it.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return middleOf(int(cards().size()) - 1) == QColor(Qt::green); }));
    // Scrolling to the end must still leave only cards near the visible part.
    EXPECT_LT(cards().size(), 100);
}

// After Delete and Yes the focus goes to the delete of the card now in that place, of the card
// before when the last went, and to the add button when none is left.
TEST_F(MoodBoardViewTest, FocusAfterADeletionGoesToTheNextCardThePreviousOrAdd)
{
    const Value url(rq::core::makeDataUrl("image/png", png(Qt::red)));
    open(manyPictures(2, url));
    // The card the keyboard is in shows its delete button, as the pointer's card does.
    captionField(1)->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(deleteButton(1)->targetOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(deleteButton(0)->targetOpacity(), 0.0);
    // Two backtabs must take focus from card 1's caption to card 0's caption. That moves the shown
    // delete button from card 1 to card 0.
    QTest::keyClick(view->windowHandle(), Qt::Key_Backtab);
    QTest::keyClick(view->windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), captionField(0));
    EXPECT_DOUBLE_EQ(deleteButton(1)->targetOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(deleteButton(0)->targetOpacity(), 1.0);
    host.confirmAnswers.enqueue(true);
    deleteButton(0)->setFocus(Qt::TabFocusReason);
    // Space presses the focused delete button of card 0, and the queued yes removes record "0".
    QTest::keyClick(view->windowHandle(), Qt::Key_Space);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list().at(0)["id"], Value("1"));
    // The card now at index 0 holds record "1", so its delete button takes the focus.
    EXPECT_EQ(QApplication::focusWidget(), deleteButton(0));

    host.confirmAnswers.enqueue(true);
    // Space presses that button again. Once the last record is gone, focus moves to the add
    // button.
    QTest::keyClick(view->windowHandle(), Qt::Key_Space);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(list().size(), 0u);
    EXPECT_EQ(QApplication::focusWidget(), addButton());
}

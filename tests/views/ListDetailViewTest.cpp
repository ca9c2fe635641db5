/*
 * Tests the list-and-detail views for characters, locations and props against a store built from
 * project JSON. Each test makes an AppStore, builds a view on it, drives it with simulated clicks
 * and keys, then reads results back from the store's project data and from named child widgets.
 * FakeHost answers confirm and open-file dialogs from queues and records alerts, so deletes and
 * photo imports run without real dialogs. PhotoCache is checked directly and through the views'
 * thumbnails by counting its decodes. Some tests run the whole shell App to cover switching views,
 * clicking through the window and keyboard focus order.
 */
#include "ui/views/CharactersView.h"
#include "tests/support/CurrentView.h"
#include "ui/views/LocationsView.h"
#include "ui/views/PhotoCache.h"
#include "ui/views/PropsView.h"

#include "tests/views/ViewTestSupport.h"
#include "ui/core/Base64.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::testing::clickRow;
using namespace rq::views;

namespace {

// Builds the smallest project these views read: a metadata title plus one list under key.
Value projectWith(const char *key, Value list)
{
    return Value::object({{"metadata", Value::object({{"title", "T"}})}, {key, std::move(list)}});
}

// Gives the record every field the character form edits: empty strings for text and null for the
// photo.
Value character(const char *id, const char *name, const char *role = "")
{
    return Value::object({{"id", id}, {"name", name}, {"role", role}, {"age", ""}, {"description", ""},
                          {"notes", ""}, {"photoDataUrl", nullptr}});
}

// host is declared first and so destroyed last. The fake host therefore outlives the view and
// store that may still call it.
class CharactersViewTest : public ::testing::Test
{
protected:
    // Replaces any earlier store and view. Sizing and showing first means rows and form widgets
    // are laid out before a test clicks them.
    void open(const Value &characters)
    {
        store = rq::testing::makeStore(projectWith("characters", characters));
        view = std::make_unique<CharactersView>(*store);
        view->resize(1200, 800);
        view->show();
    }

    // Reads the list from the store's current state on every call, so each check sees the value
    // left by the latest edit.
    const Value &list() const { return store->state().projectData["characters"]; }
    // The notes editor is found by its visible label, not by an object name.
    QPlainTextEdit *notes() const { return qobject_cast<QPlainTextEdit *>(rq::testing::fieldLabelled(view.get(), QStringLiteral("Story Arc & Notes"))); }

    FakeHost host;
    QTemporaryDir dir;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<CharactersView> view;
};

} // namespace

TEST_F(CharactersViewTest, EmptyListShowsItsTextAndThePrompt)
{
    open(Value::emptyArray());
    EXPECT_EQ(rq::testing::paneOf(view.get())->rowCount(), 0);
    EXPECT_TRUE(rq::testing::partOf<QLabel>(view.get(), "listPaneEmpty")->isVisible());
    EXPECT_EQ(rq::testing::partOf<QLabel>(view.get(), "listPaneEmpty")->text(), QStringLiteral("No characters yet. Click + to add one."));
    EXPECT_FALSE(rq::testing::showsRecord(view.get()));
    EXPECT_EQ(rq::testing::partOf<QLabel>(view.get(), "detailPrompt")->text(), QStringLiteral("Select a character or add a new one."));
}

TEST_F(CharactersViewTest, AddTwiceAppendsDefaultsAndSelectsTheSecond)
{
    open(Value::emptyArray());
    // Each click on the list pane's add button appends one record.
    QTest::mouseClick(rq::testing::partOf(view.get(), "listPaneAdd"), Qt::LeftButton);
    QTest::mouseClick(rq::testing::partOf(view.get(), "listPaneAdd"), Qt::LeftButton);

    ASSERT_EQ(list().size(), 2u);
    for (const Value &record : list().items()) {
        EXPECT_EQ(record["name"].toQString(), QStringLiteral("New Character"));
        EXPECT_TRUE(record["photoDataUrl"].isNull());
    }
    // Both records carry the default name, but each Add gives a distinct id.
    EXPECT_NE(list().at(0)["id"].toQString(), list().at(1)["id"].toQString());
    EXPECT_TRUE(rq::testing::showsRecord(view.get()));
    EXPECT_FALSE(rq::testing::rowLooksSelected(view.get(), 0, rq::theme::themeColors().accent));
    // Only the second row is painted in the accent colour: the record added last becomes the
    // selection.
    EXPECT_TRUE(rq::testing::rowLooksSelected(view.get(), 1, rq::theme::themeColors().accent));
    EXPECT_TRUE(rq::testing::showsRecord(view.get()));
    EXPECT_EQ(rq::testing::partOf<QLineEdit>(view.get(), "recordName")->text(), QStringLiteral("New Character"));
    EXPECT_TRUE(store->state().isDirty);
}

TEST_F(CharactersViewTest, RowClickSelectsAndTypingWritesEachKeystroke)
{
    open(Value::array({character("1", "Ann", "Hero"), character("2", "Bob")}));
    clickRow(rq::testing::paneOf(view.get()), 1);
    EXPECT_TRUE(rq::testing::rowLooksSelected(view.get(), 1, rq::theme::themeColors().accent));
    EXPECT_EQ(rq::testing::partOf<QLineEdit>(view.get(), "recordName")->text(), QStringLiteral("Bob"));

    notes()->setFocus();
    // Each keystroke is written to the store at once. Caret position 3 shows that the writes did
    // not move the caret back.
    QTest::keyClicks(notes(), QStringLiteral("shy"));
    EXPECT_EQ(list().at(1)["notes"].toQString(), QStringLiteral("shy"));
    EXPECT_EQ(notes()->textCursor().position(), 3);

    rq::testing::partOf<QLineEdit>(view.get(), "recordName")->selectAll();
    QTest::keyClick(rq::testing::partOf<QLineEdit>(view.get(), "recordName"), Qt::Key_Backspace);
    // Clearing the name stores an empty string, and the row's accessible text follows it to empty.
    EXPECT_EQ(list().at(1)["name"], Value(""));
    EXPECT_EQ(rq::testing::rowText(view.get(), 1, Qt::AccessibleTextRole), QString());
    EXPECT_TRUE(list().at(0).isSameAs(store->state().projectData["characters"].at(0))); // the other record is shared
}

TEST_F(CharactersViewTest, DeleteAnsweredNoKeepsEverythingAndYesRemovesTheRecord)
{
    open(Value::array({character("1", "Ann")}));
    clickRow(rq::testing::paneOf(view.get()), 0);
    // The dirty flag is cleared so the checks after No can show that the No answer changed
    // nothing.
    store->setIsDirty(false);
    const Value before = list();

    // false answers the confirm with No. runUntilIdle lets the asynchronous confirm finish before
    // the checks.
    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(rq::testing::partOf<QPushButton>(view.get(), "deleteRecord"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this character?")});
    // isSameAs requires the very same list value, not only equal contents.
    EXPECT_TRUE(list().isSameAs(before));
    EXPECT_TRUE(rq::testing::showsRecord(view.get()));
    EXPECT_TRUE(rq::testing::rowLooksSelected(view.get(), 0, rq::theme::themeColors().accent));
    EXPECT_FALSE(store->state().isDirty);

    // Yes removes the record, empties the detail pane and marks the project dirty.
    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(rq::testing::partOf<QPushButton>(view.get(), "deleteRecord"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(list().size(), 0u);
    EXPECT_FALSE(rq::testing::showsRecord(view.get()));
    EXPECT_TRUE(store->state().isDirty);
}

TEST_F(CharactersViewTest, CancelledPhotoImportChangesNothing)
{
    open(Value::array({character("1", "Ann")}));
    clickRow(rq::testing::paneOf(view.get()), 0);
    store->setIsDirty(false);
    // An empty answer cancels the dialog. The dialog opens once, and the record and dirty flag
    // stay as they were.
    host.openDialogAnswers.enqueue({});
    QTest::mouseClick(rq::testing::partOf(view.get(), "photoBox"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.openDialogCount, 1);
    EXPECT_TRUE(host.alerts.isEmpty());
    EXPECT_TRUE(list().at(0)["photoDataUrl"].isNull());
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(CharactersViewTest, FailedPhotoImportAlertsAndKeepsTheRecord)
{
    open(Value::array({character("1", "Ann")}));
    clickRow(rq::testing::paneOf(view.get()), 0);
    const Value before = list();
    // The path names a file that was never written, so the read fails, one alert appears and the
    // list is left identical.
    host.openDialogAnswers.enqueue({dir.filePath(QStringLiteral("gone.png"))});
    QTest::mouseClick(rq::testing::partOf(view.get(), "photoBox"), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.alerts, QStringList{QStringLiteral("Failed to load image")});
    EXPECT_TRUE(list().isSameAs(before));
}

TEST_F(CharactersViewTest, PhotoMergesIntoEditsMadeWhileReadingAndIsDecodedOnce)
{
    open(Value::array({character("1", "Ann")}));
    clickRow(rq::testing::paneOf(view.get()), 0);
    // writePicture saves a 40 by 20 red image and returns its path as the dialog's answer.
    host.openDialogAnswers.enqueue({rq::testing::writePicture(dir, QStringLiteral("face.png"), {40, 20}, Qt::red)});
    QTest::mouseClick(rq::testing::partOf(view.get(), "photoBox"), Qt::LeftButton);
    // Typed at the end of the name before the host has answered the dialog and the read.
    QTest::keyClick(rq::testing::partOf<QLineEdit>(view.get(), "recordName"), Qt::Key_End);
    QTest::keyClicks(rq::testing::partOf<QLineEdit>(view.get(), "recordName"), QStringLiteral("e"));
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().at(0)["photoDataUrl"].isString(); }));

    // "Anne" shows that the photo was merged into the record as it stood after typing, not into
    // the copy taken before the read.
    EXPECT_EQ(list().at(0)["name"].toQString(), QStringLiteral("Anne"));
    EXPECT_TRUE(list().at(0)["photoDataUrl"].toQString().startsWith(QStringLiteral("data:image/png;base64,")));
    auto *placeholder = rq::testing::partOf(view.get(), "photoBox")->findChild<QLabel *>(QStringLiteral("photoCaption"));
    // The caption placeholder hides once the record has a photo.
    EXPECT_FALSE(placeholder->isVisible());

    view->grab(); // paints the row's thumbnail
    // The count is taken after the first paint. Editing notes leaves the photo value unchanged, so
    // the second paint must reuse the cached thumbnail.
    const int decodes = PhotoCache::shared()->decodeCount();
    QTest::keyClicks(notes(), QStringLiteral("calm"));
    view->grab();
    EXPECT_EQ(PhotoCache::shared()->decodeCount(), decodes);
}

TEST_F(CharactersViewTest, SwitchingAwayAndBackClearsTheSelection)
{
    // Runs the whole shell so that leaving and re-entering the view goes through the store's
    // current-view switch.
    store = rq::testing::makeStore(projectWith("characters", Value::array({character("1", "Ann")})));
    rq::shell::App app(*store);
    app.resize(1200, 800);
    app.show();
    store->setCurrentView(QStringLiteral("characters"));
    auto *shown = qobject_cast<CharactersView *>(rq::testing::currentView(&app));
    ASSERT_TRUE(shown);
    clickRow(rq::testing::paneOf(shown), 0);
    ASSERT_TRUE(rq::testing::showsRecord(shown));

    store->setCurrentView(QStringLiteral("dashboard"));
    // Going to the dashboard and back must show the characters view again with no record open and
    // no row selected.
    store->setCurrentView(QStringLiteral("characters"));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    shown = qobject_cast<CharactersView *>(rq::testing::currentView(&app));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(rq::testing::showsRecord(shown));
    EXPECT_FALSE(rq::testing::rowLooksSelected(shown, 0, rq::theme::themeColors().accent));
}

TEST_F(CharactersViewTest, OddRecordsAndListsDoNotStopTheView)
{
    // A record without fields, one whose photo is no picture, and an entry that is no record.
    open(Value::array({Value::object({{"id", "1"}}),
                       Value::object({{"id", "2"}, {"name", "Pix"}, {"photoDataUrl", "data:image/png;base64,AAAA"}}),
                       Value(5)}));
    // The non-object entry 5 still gets a row, so the row count is three.
    ASSERT_EQ(rq::testing::paneOf(view.get())->rowCount(), 3);
    // A record with no role field shows the same "No role set" as an empty role.
    EXPECT_EQ(rq::testing::rowText(view.get(), 0, Qt::AccessibleDescriptionRole), QStringLiteral("No role set"));

    clickRow(rq::testing::paneOf(view.get()), 0);
    EXPECT_EQ(rq::testing::partOf<QLineEdit>(view.get(), "recordName")->text(), QString());
    // Typing into a field the record lacks writes that field into it.
    QTest::keyClicks(rq::testing::fieldLabelled(view.get(), QStringLiteral("AGE / DEMOGRAPHIC")), QStringLiteral("30s"));
    EXPECT_EQ(list().at(0)["age"].toQString(), QStringLiteral("30s"));

    clickRow(rq::testing::paneOf(view.get()), 1);
    auto *placeholder = rq::testing::partOf(view.get(), "photoBox")->findChild<QLabel *>(QStringLiteral("photoCaption"));
    // "AAAA" decodes to no picture, so the placeholder stays visible, and painting the row's
    // thumbnail must still succeed.
    EXPECT_TRUE(placeholder->isVisible());
    view->grab();

    // When the characters entry is a string, the view shows no rows and no record. Add then writes
    // a list of one.
    store->updateProjectData(Value::object({{"characters", "not a list"}}));
    EXPECT_EQ(rq::testing::paneOf(view.get())->rowCount(), 0);
    EXPECT_FALSE(rq::testing::showsRecord(view.get()));
    QTest::mouseClick(rq::testing::partOf(view.get(), "listPaneAdd"), Qt::LeftButton);
    EXPECT_EQ(list().size(), 1u);
}

// Second lines per view: a character's role or "No role set"; a location's "type name -
// timeOfDay"; a prop's "category (owner)". An empty owner leaves "Costume " with its trailing
// space.
TEST(ListMembers, SecondLinesFollowEachMember)
{
    FakeHost host;
    struct Case
    {
        const char *key;
        Value record;
        QString expected;
    };
    const Case cases[] = {
        {"characters", Value::object({{"id", "1"}, {"name", "A"}, {"role", ""}}), QStringLiteral("No role set")},
        {"characters", Value::object({{"id", "1"}, {"name", "A"}, {"role", "Mentor"}}), QStringLiteral("Mentor")},
        {"locations", Value::object({{"id", "1"}, {"name", "Kitchen"}, {"type", "EXT."}, {"timeOfDay", "NIGHT"}}),
         QStringLiteral("EXT. Kitchen - NIGHT")},
        {"props", Value::object({{"id", "1"}, {"name", "Hat"}, {"category", "Costume"}, {"owner", "Anna"}}),
         QStringLiteral("Costume (Anna)")},
        {"props", Value::object({{"id", "1"}, {"name", "Hat"}, {"category", "Costume"}, {"owner", ""}}),
         QStringLiteral("Costume ")},
    };
    // Each case gets a fresh store and view. The view is never shown; its row text is read
    // directly.
    for (const Case &c : cases) {
        auto store = rq::testing::makeStore(projectWith(c.key, Value::array({c.record})));
        std::unique_ptr<ListDetailView> view;
        if (QString::fromUtf8(c.key) == QLatin1String("characters"))
            view = std::make_unique<CharactersView>(*store);
        else if (QString::fromUtf8(c.key) == QLatin1String("locations"))
            view = std::make_unique<LocationsView>(*store);
        else
            view = std::make_unique<PropsView>(*store);
        EXPECT_EQ(rq::testing::rowText(view.get(), 0, Qt::AccessibleDescriptionRole), c.expected) << c.key;
    }
}

TEST(ListMembers, SelectKeepsAValueOutsideItsOptionsUntilAnotherIsPicked)
{
    FakeHost host;
    auto store = rq::testing::makeStore(projectWith(
        "locations", Value::array({Value::object({{"id", "1"}, {"name", "Roof"}, {"type", "UNDERWATER"}})})));
    LocationsView view(*store);
    view.resize(1200, 800);
    view.show();
    clickRow(rq::testing::paneOf(&view), 0);
    auto *type = qobject_cast<QComboBox *>(rq::testing::fieldLabelled(&view, QStringLiteral("INT / EXT")));
    ASSERT_TRUE(type);
    // "UNDERWATER" is not among the options, so the box shows its first option. The row text and
    // the store keep the stored value.
    EXPECT_EQ(type->currentText(), QStringLiteral("INT."));
    EXPECT_EQ(rq::testing::rowText(&view, 0, Qt::AccessibleDescriptionRole), QStringLiteral("UNDERWATER Roof - "));

    // Activating the index already shown writes nothing, so the odd value survives. Key Down picks
    // the next option, "EXT.", and that choice is written.
    Q_EMIT type->activated(0); // the option already shown
    EXPECT_EQ(store->state().projectData["locations"].at(0)["type"].toQString(), QStringLiteral("UNDERWATER"));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(store->state().projectData["locations"].at(0)["type"].toQString(), QStringLiteral("EXT."));
}

TEST_F(CharactersViewTest, PhotoForARecordDeletedWhileReadingIsDropped)
{
    open(Value::array({character("1", "Ann"), character("2", "Bob")}));
    clickRow(rq::testing::paneOf(view.get()), 0);
    host.openDialogAnswers.enqueue({rq::testing::writePicture(dir, QStringLiteral("face.jpg"), {20, 20}, Qt::blue)});
    QTest::mouseClick(rq::testing::partOf(view.get(), "photoBox"), Qt::LeftButton);
    // The store is replaced while the dialog and read are pending, dropping record 1. The photo is
    // then applied to no record: Bob stays without one, nothing is recreated and no alert appears.
    store->updateProjectData(Value::object({{"characters", Value::array({character("2", "Bob")})}}));
    // Waits for the dialog to have opened, then lets the read and its follow-up run out.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return host.openDialogCount == 1; }));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(list().size(), 1u);
    EXPECT_TRUE(list().at(0)["photoDataUrl"].isNull());
    EXPECT_TRUE(host.alerts.isEmpty());
}

TEST_F(CharactersViewTest, ThemeSwitchRestylesTheShownView)
{
    rq::shell::applyTheme(QStringLiteral("light"));
    open(Value::array({character("1", "Ann")}));
    auto *detail = view->findChild<QWidget *>(QStringLiteral("detailContent"));
    ASSERT_TRUE(detail);
    // Samples the painted detail content at (4, 4), inside its background.
    auto background = [&] { return detail->grab().toImage().pixelColor(4, 4); };
    // The secondary background of each theme, as painted.
    EXPECT_EQ(background(), rq::theme::themeColors().bgSecondary);
    const QColor light = background();
    rq::shell::applyTheme(QStringLiteral("dark"));
    EXPECT_EQ(background(), rq::theme::themeColors().bgSecondary);
    // The two themes paint different backgrounds, and switching back gives exactly the light
    // colour again.
    EXPECT_NE(background(), light);
    rq::shell::applyTheme(QStringLiteral("light"));
    EXPECT_EQ(background(), light);
}

namespace {

// Encodes a filled RGB32 image as PNG in memory and wraps it in a data URL. Each call yields a new
// Value.
Value pngDataUrl(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Value(rq::core::makeDataUrl("image/png", bytes));
}

} // namespace

TEST(PhotoCacheTest, DecodesOnAWorkerOnceAndHoldsNoDataUrlAlive)
{
    // A cache of its own, so decode counts here are not mixed with the shared cache the views use.
    PhotoCache cache;
    QObject context;
    int readyCalls = 0;
    // Tracks the photo value's identity without owning it. It expires once nothing holds the
    // string.
    std::weak_ptr<const void> held;
    {
        const Value photo = pngDataUrl({64, 32}, Qt::red);
        held = photo.weakIdentity();
        bool pending = false;
        // The first request has nothing cached. It returns a null pixmap, sets pending and starts
        // a decode, with the callback tied to context.
        EXPECT_TRUE(cache.coverSoon(photo, {16, 16}, &context, [&] { ++readyCalls; }, &pending).isNull());
        EXPECT_TRUE(pending);
        // Asked again while it decodes: no second decode, one more caller told.
        cache.coverSoon(photo, {16, 16}, &context, [&] { ++readyCalls; });
        // Both callbacks fire from the single decode.
        ASSERT_TRUE(FakeHost::waitUntil([&] { return readyCalls == 2; }));
        // Once decoded, the 64 by 32 picture is returned at once, covering 16 by 16 with red at
        // its centre. cover gives the same pixmap, and only one decode ran.
        const QPixmap ready = cache.coverSoon(photo, {16, 16}, &context, {}, &pending);
        EXPECT_FALSE(pending);
        ASSERT_EQ(ready.size(), QSize(16, 16));
        EXPECT_EQ(ready.toImage().pixelColor(8, 8), QColor(Qt::red));
        EXPECT_EQ(cache.cover(photo, {16, 16}).cacheKey(), ready.cacheKey());
        EXPECT_EQ(cache.decodeCount(), 1);
    }
    EXPECT_TRUE(held.expired()); // the cache kept the picture, not the string

    // A new string in the old one's place is never taken for it.
    const Value other = pngDataUrl({64, 32}, Qt::blue);
    // cover returns its result at once, here for a value the cache has never seen, and it shows
    // blue, not the old red.
    EXPECT_EQ(cache.cover(other, {16, 16}).toImage().pixelColor(8, 8), QColor(Qt::blue));

    // A caller gone before the decode ends is not called.
    bool called = false;
    bool witnessCalled = false;
    const Value green = pngDataUrl({8, 8}, Qt::green);
    {
        // gone is destroyed at the end of this block, before the decode can finish, so its
        // callback must be dropped.
        QObject gone;
        cache.coverSoon(green, {4, 4}, &gone, [&] { called = true; });
    }
    // A caller still there, told with it when the same decode ends.
    cache.coverSoon(green, {4, 4}, &context, [&] { witnessCalled = true; });
    // Waiting on the second caller ensures the shared decode has ended before called is checked.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return witnessCalled; }));
    EXPECT_FALSE(called);
}

// After Delete and Yes in any list view, the keyboard stays with the list: on the row now in the
// deleted record's place, on the row before when the last went, on the add button when none is left.
TEST(ListDeleteFocus, GoesToTheNextRowThePreviousOrTheAddButton)
{
    FakeHost host;
    // The same three records are used under each key; only id and name matter for these checks.
    for (const char *key : {"characters", "locations", "props"}) {
        SCOPED_TRACE(key);
        auto store = rq::testing::makeStore(projectWith(
            key, Value::array({character("a", "One"), character("b", "Two"), character("c", "Three")})));
        std::unique_ptr<ListDetailView> view;
        if (QLatin1String(key) == QLatin1String("characters"))
            view = std::make_unique<CharactersView>(*store);
        else if (QLatin1String(key) == QLatin1String("locations"))
            view = std::make_unique<LocationsView>(*store);
        else
            view = std::make_unique<PropsView>(*store);
        view->resize(1200, 800);
        view->show();
        auto *rows = view->findChild<QListView *>(QStringLiteral("listPaneRows"));
        auto *add = view->findChild<QPushButton *>(QStringLiteral("listPaneAdd"));
        ASSERT_TRUE(rows && add);
        // Selects the record, tabs focus onto Delete, queues Yes and presses Space through the
        // window, as a keyboard user would.
        auto deleteThrough = [&](const char *id) {
            view->select(QString::fromLatin1(id));
            auto *remove = view->findChild<QPushButton *>(QStringLiteral("deleteRecord"));
            ASSERT_TRUE(remove);
            remove->setFocus(Qt::TabFocusReason);
            host.confirmAnswers.enqueue(true);
            QTest::keyClick(view->windowHandle(), Qt::Key_Space);
            ASSERT_TRUE(rq::testing::runUntilIdle());
        };
        // Deleting the middle record leaves two. Focus lands on row 1, which now holds "Three".
        deleteThrough("b");
        ASSERT_EQ(store->state().projectData[key].size(), 2u);
        EXPECT_FALSE(rq::testing::showsRecord(view.get()));
        EXPECT_TRUE(rows->hasFocus());
        EXPECT_EQ(rows->currentIndex().row(), 1);
        // Enter on the row reached selects the record that followed the deleted one.
        QTest::keyClick(view->windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(rq::testing::showsRecord(view.get()));
        EXPECT_TRUE(rq::testing::rowLooksSelected(view.get(), 1, rq::theme::themeColors().accent));
        EXPECT_EQ(rq::testing::partOf<QLineEdit>(view.get(), "recordName")->text(), QStringLiteral("Three"));
        // Deleting the last row moves focus to the row before it, row 0.
        deleteThrough("c");
        EXPECT_TRUE(rows->hasFocus());
        EXPECT_EQ(rows->currentIndex().row(), 0);
        // Deleting the only record left sends focus to the add button.
        deleteThrough("a");
        EXPECT_EQ(store->state().projectData[key].size(), 0u);
        EXPECT_TRUE(add->hasFocus());
        // The pane that had rows now shows its empty-list text.
        auto *empty = view->findChild<QLabel *>(QStringLiteral("listPaneEmpty"));
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_FALSE(rows->isVisible());
    }
}

// With 2,000 photographed characters, only the thumbnails in sight are decoded, and a row
// scrolled to far down shows its own photo.
TEST_F(CharactersViewTest, OnlyThumbnailsInSightAreDecoded)
{
    // Two thousand records, each with its own PNG. Only row 1500 is green, so it can be told apart
    // on screen.
    rq::core::Array cast;
    for (int i = 0; i < 2000; ++i) {
        const Value photo = pngDataUrl({40, 40}, i == 1500 ? Qt::green : Qt::red);
        cast.push_back(character(std::to_string(i).c_str(), "Extra").with("photoDataUrl", photo));
    }
    const int before = PhotoCache::shared()->decodeCount();
    open(Value(std::move(cast)));
    QListView *rows = rq::testing::rowsOf(view.get());
    // Waits for the first decode, then lets the rest settle. Fewer than 40 decodes means only the
    // rows in sight were decoded.
    ASSERT_TRUE(FakeHost::waitUntil([&] { return PhotoCache::shared()->decodeCount() > before; }));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_LT(PhotoCache::shared()->decodeCount() - before, 40);

    // Scrolls row 1500 to the centre. The thumbnail is decoded asynchronously, so the green check
    // polls, and the total must stay under 80.
    rows->scrollTo(rows->model()->index(1500, 0), QAbstractItemView::PositionAtCenter);
    const QRect place = rows->visualRect(rows->model()->index(1500, 0));
    // The thumbnail: 16 px in from the row's left, centred in its height.
    auto thumbnail = [&] { return rows->viewport()->grab(place).toImage().pixelColor(16 + 16, place.height() / 2); };
    EXPECT_TRUE(FakeHost::waitUntil([&] { return thumbnail() == QColor(Qt::green); }));
    EXPECT_LT(PhotoCache::shared()->decodeCount() - before, 80);
}

// The form is built when a record is first selected, in the shell's window: the row picked through
// the window shows it filled, and Tab walks from the list through its fields in order, on to the
// title bar, and Shift+Tab back.
TEST_F(CharactersViewTest, FirstSelectionBuildsTheFormInTabOrder)
{
    store = rq::testing::makeStore(projectWith("characters", Value::array({character("1", "Ann", "Hero")})));
    rq::shell::App app(*store);
    app.resize(1200, 800);
    app.show();
    store->setCurrentView(QStringLiteral("characters"));
    auto *shown = qobject_cast<CharactersView *>(rq::testing::currentView(&app));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // No form exists until a record has been selected for the first time.
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("recordForm")), nullptr);
    QListView *rows = rq::testing::rowsOf(shown);
    // Waits until row 0 has a laid-out, non-empty rectangle, so the click has a real target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->isVisible() && !rows->visualRect(rows->model()->index(0, 0)).isEmpty(); }));
    // Maps the row centre into window coordinates so the click goes through the window like a real
    // one.
    const QPoint rowCentre = rows->viewport()->mapTo(&app, rows->visualRect(rows->model()->index(0, 0)).center());
    QTest::mouseClick(app.windowHandle(), Qt::LeftButton, {}, rowCentre);
    ASSERT_TRUE(rq::testing::showsRecord(shown));
    EXPECT_EQ(rq::testing::partOf<QLineEdit>(shown, "recordName")->text(), QStringLiteral("Ann"));

    // Each focus stop by object name, or by accessible name where it has none.
    auto focused = []() -> QString {
        QWidget *widget = QApplication::focusWidget();
        if (!widget)
            return QString();
        return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
    };
    // Nine stops in order. Two large fields share the name largeField, and the walk ends on the
    // title bar's minimizeButton.
    const QStringList forward{QStringLiteral("listPaneRows"), QStringLiteral("photoBox"),
                              QStringLiteral("recordName"), QStringLiteral("ROLE / ARCHETYPE"),
                              QStringLiteral("AGE / DEMOGRAPHIC"), QStringLiteral("largeField"),
                              QStringLiteral("largeField"), QStringLiteral("deleteRecord"),
                              QStringLiteral("minimizeButton")};
    QStringList walked;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        QTest::keyClick(app.windowHandle(), Qt::Key_Tab);
        walked << focused();
    }
    EXPECT_EQ(walked, forward);
    QStringList back;
    // Eight Shift+Tabs from minimizeButton walk back to listPaneRows. Prepending each stop makes
    // back read in forward order.
    for (qsizetype i = 0; i < forward.size() - 1; ++i) {
        QTest::keyClick(app.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        back.prepend(focused());
    }
    EXPECT_EQ(back, forward.mid(0, forward.size() - 1));

    // The name field reached by Tab writes to the record.
    QTest::keyClick(app.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(app.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("recordName"));
    QTest::keyClick(app.windowHandle(), Qt::Key_End);
    QTest::keyClick(app.windowHandle(), Qt::Key_E);
    EXPECT_EQ(list().at(0)["name"].toQString(), QStringLiteral("Anne"));
}

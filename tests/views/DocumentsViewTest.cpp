/*
 * Tests the document helpers (base name, MIME type, size text, data URL and safe download name)
 * and then DocumentsView over a store holding a documents list. The fixture points the platform
 * download folder at a temporary directory for each test and resets it afterwards, while FakeHost
 * answers the open-file dialog and the confirmations from queues filled before each click. An
 * upload reads a file into a record with a data URL and may finish after the click, so tests wait
 * on the store. A download decodes the url and reports the written path through downloadFinished.
 * Cards are found through madeCards, by object name and in order of position.
 */
#include "ui/views/DocumentsView.h"

#include "tests/views/CardTestSupport.h"
#include "tests/views/ProductionTestSupport.h"
#include "ui/core/Base64.h"
#include "ui/platform/Download.h"
#include "ui/theme/IconButton.h"
#include "ui/views/ProductionPage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::DocumentsView;

namespace {

// Every byte value, then CR LF, a NUL and more text, 263 bytes in all; the explicit length 7 keeps
// the NUL and what follows it, which a plain C string would cut off.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + QByteArray("\r\n\0tail", 7);
}

// A PDF record of 1536 bytes, so its card shows 1.5 KB whatever its url holds.
Value document(const char *id, const char *name, const Value &url)
{
    return Value::object({{"id", id}, {"name", name}, {"type", "application/pdf"}, {"size", 1536}, {"url", url}, {"notes", ""}});
}

class DocumentsViewTest : public ::testing::Test
{
protected:
    // Sends downloads into this test's temporary folder; TearDown resets the setting once the test
    // ends.
    void SetUp() override { rq::platform::setDownloadFolder(downloads.path()); }
    void TearDown() override { rq::platform::setDownloadFolder(QString()); }

    void open(const Value &documents)
    {
        store = rq::testing::storeWithList("documents", documents);
        view = std::make_unique<DocumentsView>(*store);
        view->resize(1280, 800);
        view->show();
        // Lets the grid lay out its first cards before a test looks them up.
        ASSERT_TRUE(rq::testing::runUntilIdle());
    }

    const Value &list() const { return store->state().projectData["documents"]; }
    // Only cards that are not hidden, ordered top to bottom and then left to right, so index 0 is
    // the top-left card.
    QList<QWidget *> cards() const { return rq::testing::madeCards(view.get(), QStringLiteral("docCard")); }
    QWidget *card(int index) const { return cards().value(index); }
    QString cardName(int index) const { return card(index)->findChild<QLabel *>(QStringLiteral("docName"))->text(); }
    QLabel *sizeLabel(int index) const { return card(index)->findChild<QLabel *>(QStringLiteral("docSize")); }
    QLineEdit *notesField(int index) const { return card(index)->findChild<QLineEdit *>(QStringLiteral("docNotes")); }
    QAbstractButton *downloadButton(int index) const
    {
        return card(index)->findChild<QAbstractButton *>(QStringLiteral("docDownload"));
    }
    QAbstractButton *deleteButton(int index) const
    {
        return card(index)->findChild<QAbstractButton *>(QStringLiteral("docDelete"));
    }
    QPushButton *uploadButton() const { return view->findChild<QPushButton *>(QStringLiteral("uploadDocument")); }
    // The file names in the download folder, sorted by name.
    QStringList downloaded() const { return QDir(downloads.path()).entryList(QDir::Files, QDir::Name); }

    // Clicks the card's download and waits for it to end; the path written, or empty.
    QString download(int index)
    {
        // The spy is made before the click, so a download that ends during the click is still
        // recorded.
        QSignalSpy finished(view.get(), &DocumentsView::downloadFinished);
        QTest::mouseClick(downloadButton(index), Qt::LeftButton);
        // A quick download may end within the click already.
        if (finished.isEmpty() && !finished.wait(5000))
            return QStringLiteral("(no end)");
        // The first signal argument is the written path, empty when nothing was written; "(no
        // end)" keeps a timeout apart from that empty path.
        return finished.at(0).at(0).toString();
    }

    // Holds the files to upload; downloads is the download folder. Both are removed with the
    // fixture.
    QTemporaryDir files;
    QTemporaryDir downloads;
    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<DocumentsView> view;
};

} // namespace

TEST(FileBaseName, TakesBothSeparatorsEverywhere)
{
    // Backslash and slash both split, even when mixed in one path, and a path that ends in a
    // separator has an empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\Users\\me\\Notes.PDF", "Notes.PDF"}, {"C:/docs/plan.txt", "plan.txt"},
        {"C:\\a/b\\c/d.md", "d.md"},               {"/home/me\\odd/x.txt", "x.txt"},
        {"README", "README"},                     {"folder/", ""},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(rq::views::fileBaseName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(DocumentMimeType, FollowsTheExtensionOrTheWholeName)
{
    // The extension is matched without regard to case, and a name with no dot is matched as a
    // whole, so "md" is markdown while "README" falls back. Only the last suffix counts, so
    // archive.tar.gz falls back, and so does "pdf." with its empty extension.
    const std::pair<const char *, const char *> cases[] = {
        {"Notes.PDF", "application/pdf"},
        {"plan.txt", "text/plain"},
        {"md", "text/markdown"},
        {"notes.Md", "text/markdown"},
        {"Script.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"README", "application/octet-stream"},
        {"archive.tar.gz", "application/octet-stream"},
        {"pdf.", "application/octet-stream"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(rq::views::DocumentMimeType(QString::fromUtf8(name)), QString::fromUtf8(type)) << name;
}

TEST(DocumentSizeText, KilobytesWithOneDecimal)
{
    // Bytes over 1024, to one decimal: 51 gives 0.0498, shown as 0.0; 52 gives 0.0508, shown as
    // 0.1; 256 is exactly 0.25, shown as 0.3, so halves round up. A numeric string is read as its
    // number and a null as zero.
    const std::pair<Value, const char *> cases[] = {
        {Value(0), "0.0 KB"},    {Value(51), "0.0 KB"},         {Value(52), "0.1 KB"},
        {Value(1536), "1.5 KB"}, {Value(1048576), "1024.0 KB"}, {Value(256), "0.3 KB"},
        {Value("1536"), "1.5 KB"}, {Value(), "0.0 KB"},
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(rq::views::documentSizeText(size), QString::fromUtf8(text)) << text;
}

TEST(DocumentDataUrl, PiecesMakeTheTextOfTheWhole)
{
    // A buffer of 7 MiB plus 5 bytes with a varying byte pattern; documentDataUrl must give the
    // same text as makeDataUrl does on the whole buffer.
    QByteArray bytes(7 * 1024 * 1024 + 5, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) & 0xff);
    EXPECT_EQ(rq::views::documentDataUrl(QStringLiteral("text/plain"), bytes), rq::core::makeDataUrl("text/plain", bytes));
    // An empty buffer gives only the prefix, with an empty payload.
    EXPECT_EQ(rq::views::documentDataUrl(QStringLiteral("text/plain"), QByteArray()), "data:text/plain;base64,");
}

TEST(SafeDownloadName, CannotLeaveTheFolder)
{
    // Directory parts with either separator are dropped, and ":" and "?" become underscores. A
    // name that is only dots, or empty, becomes "download"; a leading dot and trailing dots and
    // spaces are stripped.
    const std::pair<const char *, const char *> cases[] = {
        {"Notes.PDF", "Notes.PDF"}, {"../../etc/passwd", "passwd"}, {"..\\..\\boot.ini", "boot.ini"},
        {"a:b?.txt", "a_b_.txt"},   {"..", "download"},             {"", "download"},
        {".hidden", "hidden"},      {"trailing. ", "trailing"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(rq::platform::safeDownloadName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
}

TEST_F(DocumentsViewTest, UploadAppendsTheFileWithItsNameTypeSizeAndBytes)
{
    open(Value());
    // With no documents list, the empty state shows.
    EXPECT_TRUE(rq::testing::showsEmptyState(view.get()));
    EXPECT_EQ(rq::testing::emptyStateHeading(view.get()), QStringLiteral("No documents uploaded"));
    const QByteArray bytes = everyByte();
    const QString path = rq::testing::writeFile(files, QStringLiteral("plan.txt"), bytes);

    // Two answers for two clicks on the same file; each upload is awaited before the next click.
    host.openDialogAnswers.enqueue(QStringList{path});
    host.openDialogAnswers.enqueue(QStringList{path});
    QTest::mouseClick(uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().size() == 1; }));
    QTest::mouseClick(uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().size() == 2; }));

    const Value first = list().at(0);
    EXPECT_EQ(first["name"], Value("plan.txt"));
    EXPECT_EQ(first["type"], Value("text/plain"));
    // The size is the byte count, 263 here, stored as a number.
    EXPECT_EQ(first["size"], Value(double(bytes.size())));
    EXPECT_EQ(first["url"].toStdString(), rq::core::makeDataUrl("text/plain", bytes));
    EXPECT_EQ(first["notes"], Value(""));
    // The same file uploaded twice gives two records with different ids.
    EXPECT_NE(first["id"], list().at(1)["id"]);
    EXPECT_EQ(list().at(1)["name"], Value("plan.txt"));
    EXPECT_TRUE(store->state().isDirty);

    ASSERT_EQ(int(cards().size()), 2);
    EXPECT_FALSE(rq::testing::showsEmptyState(view.get()));
    EXPECT_EQ(cardName(0), QStringLiteral("plan.txt"));
    // 263 / 1024 is 0.257, shown as 0.3 KB.
    EXPECT_EQ(sizeLabel(0)->text(), QStringLiteral("0.3 KB"));
    EXPECT_TRUE(host.alerts.isEmpty());
    // Two cards stand side by side at their own column width, not stretched across the row, once the
    // grid has laid out the card that just arrived.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return std::abs(card(0)->width() - card(1)->width()) <= 1; }))
        << card(0)->width() << " and " << card(1)->width();
    // Under 500 pixels, so the cards are not stretched across the 1280-wide row.
    EXPECT_LT(card(0)->width(), 500);
}

TEST_F(DocumentsViewTest, CancelShowsNothingAndFailedReadKeepsTheList)
{
    open(Value::array({document("1", "a.pdf", "data:application/pdf;base64,")}));
    store->setIsDirty(false);
    // An empty answer is a cancelled dialog: the dialog is counted once and nothing else happens.
    host.openDialogAnswers.enqueue(QStringList{});
    QTest::mouseClick(uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.openDialogCount, 1);
    EXPECT_TRUE(host.alerts.isEmpty());
    EXPECT_FALSE(store->state().isDirty);

    // A path to a file that does not exist makes the read fail, giving one alert while the list
    // and the dirty flag stay as they were.
    host.openDialogAnswers.enqueue(QStringList{files.filePath(QStringLiteral("gone.pdf"))});
    QTest::mouseClick(uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return !host.alerts.isEmpty(); }));
    EXPECT_EQ(host.alerts,
              QStringList{QStringLiteral("Failed to load document. Note: Very large files may crash the editor.")});
    EXPECT_EQ(list().size(), 1u);
    EXPECT_FALSE(store->state().isDirty);
}

TEST_F(DocumentsViewTest, UploadFinishesInTheStoreWhenTheViewHasGone)
{
    open(Value());
    const QString path = rq::testing::writeFile(files, QStringLiteral("late.md"), QByteArray("# Notes"));
    host.openDialogAnswers.enqueue(QStringList{path});
    QTest::mouseClick(uploadButton(), Qt::LeftButton);
    // The view is destroyed right after the click, yet the record still reaches the store, with
    // its MIME type taken from the .md name.
    view.reset();
    ASSERT_TRUE(FakeHost::waitUntil([&] { return list().size() == 1; }));
    EXPECT_EQ(list().at(0)["type"], Value("text/markdown"));
}

TEST_F(DocumentsViewTest, DownloadWritesTheExactBytesAndNeverOverwrites)
{
    const QByteArray bytes = everyByte();
    const std::string url = rq::core::makeDataUrl("application/pdf", bytes);
    open(Value::array({document("1", "Notes.PDF", Value(url))}));
    // A file with the same name is already in the folder.
    rq::testing::writeFile(downloads, QStringLiteral("Notes.PDF"), QByteArray("someone else's file"));

    const QString written = download(0);
    // A counter goes before the extension instead of the file replacing the one already there, and
    // the bytes come back exactly, CR LF and NUL included.
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("Notes (1).PDF"));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);

    QFile other(QDir(downloads.path()).filePath(QStringLiteral("Notes.PDF")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone else's file"));
    // A second download takes the next free counter.
    EXPECT_EQ(QFileInfo(download(0)).fileName(), QStringLiteral("Notes (2).PDF"));
    EXPECT_TRUE(host.alerts.isEmpty());
}

TEST_F(DocumentsViewTest, BrokenDataUrlStillShowsItsCardAndDownloadsNothing)
{
    // One url is not valid base64 and the other is null; both cards still show, sized from the
    // size field.
    open(Value::array({document("1", "broken.pdf", "data:application/pdf;base64,@@not base64@@"),
                       document("2", "nothing.pdf", Value())}));
    ASSERT_EQ(int(cards().size()), 2);
    EXPECT_EQ(cardName(0), QStringLiteral("broken.pdf"));
    EXPECT_EQ(sizeLabel(0)->text(), QStringLiteral("1.5 KB"));
    // Each failed download reports an empty path, writes no file and raises one alert.
    EXPECT_EQ(download(0), QString());
    EXPECT_EQ(download(1), QString());
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_EQ(host.alerts.size(), 2);
}

TEST_F(DocumentsViewTest, NotesPerKeystrokeAndDeleteAsks)
{
    open(Value::array({document("1", "a.pdf", ""), document("2", "b.pdf", "")}));
    // Each keystroke writes the notes, and other fields such as size keep their values.
    QTest::keyClicks(notesField(1), QStringLiteral("ok"));
    EXPECT_EQ(list().at(1)["notes"], Value("ok"));
    EXPECT_EQ(list().at(1)["size"], Value(1536));
    // Cleared so that the No answer can be seen to leave the store untouched.
    store->setIsDirty(false);

    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this document from the project?")});
    EXPECT_EQ(list().size(), 2u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    ASSERT_EQ(list().size(), 1u);
    // The first card is gone, so document 2 is now first in both the store and the grid.
    EXPECT_EQ(list().at(0)["id"], Value("2"));
    EXPECT_EQ(int(cards().size()), 1);
    EXPECT_EQ(cardName(0), QStringLiteral("b.pdf"));
}

namespace {

// Types through the window, as the window system hands keys to the program.
void typeInWindow(QWidget *widget, const char *text)
{
    // Keys go to the window handle rather than to a widget, so they reach whichever widget has the
    // focus.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(widget->window()->windowHandle(), *c);
}

Value manyDocuments(int count)
{
    rq::core::Array documents;
    for (int i = 0; i < count; ++i)
        documents.push_back(document(std::to_string(i).c_str(), ("Document " + std::to_string(i) + ".pdf").c_str(), ""));
    return Value(std::move(documents));
}

} // namespace

// Cards are made as they come into sight: a card far down the list keeps its fields, the store
// hears the edit of the record it shows, and Tab reaches the next card even before it was made.
TEST_F(DocumentsViewTest, CardsMadeOnDemandKeepTheirFieldsAndTabOrder)
{
    open(manyDocuments(2000));
    EXPECT_LT(cards().size(), 100) << "cards are made only around the part in sight";
    // Tab from the upload button reaches the first card's notes.
    uploadButton()->setFocus(Qt::TabFocusReason);
    // Tab from the upload button lands on the first card's notes, so the grid's focus chain
    // follows the button.
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), notesField(0));
    auto *page = view->findChild<rq::views::ProductionPage *>();
    auto *grid = view->findChild<QWidget *>(QStringLiteral("cardGrid"));
    ASSERT_TRUE(page && grid);
    // Row 500 of three columns holds document 1,500.
    const int rowStep = (grid->height() + 24) / 667;
    page->verticalScrollBar()->setValue(grid->y() + 500 * rowStep);
    // Lets the grid make cards for the new scroll position.
    ASSERT_TRUE(rq::testing::runUntilIdle());
    QWidget *found = nullptr;
    for (QWidget *card : cards()) {
        if (card->findChild<QLabel *>(QStringLiteral("docName"))->text() == QStringLiteral("Document 1500.pdf"))
            found = card;
    }
    ASSERT_TRUE(found);
    EXPECT_LT(cards().size(), 100);
    auto *notes = found->findChild<QLineEdit *>(QStringLiteral("docNotes"));
    QTest::mouseClick(notes, Qt::LeftButton);
    ASSERT_TRUE(notes->hasFocus());
    // Typed through the window, so the keys follow the focus into the card that was made on
    // demand.
    typeInWindow(view.get(), "Signed");
    // The edit lands in record 1500, the one that card shows.
    EXPECT_EQ(list().at(1500)["notes"], Value("Signed"));
    EXPECT_EQ(notes->text(), QStringLiteral("Signed"));

    // notes -> download -> delete, then the next card's notes.
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("docDelete"));
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    // After the delete button, Tab reaches the notes of document 1501 on the next card.
    auto *next = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->parentWidget()->findChild<QLabel *>(QStringLiteral("docName"))->text(),
              QStringLiteral("Document 1501.pdf"));
    QTest::keyClick(view->windowHandle(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("docDelete"));

    // The focused card stays made while the page scrolls far away, and still edits its record.
    page->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    // Two Backtabs from the delete button, through download, bring the focus back to the same
    // notes widget, which was kept although it is far out of sight.
    QTest::keyClick(view->windowHandle(), Qt::Key_Backtab);
    QTest::keyClick(view->windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), notes);
    QTest::keyClick(view->windowHandle(), Qt::Key_End);
    typeInWindow(view.get(), "!");
    // End then "!" appends to record 1500 only; record 0, now in sight, stays empty.
    EXPECT_EQ(list().at(1500)["notes"], Value("Signed!"));
    EXPECT_EQ(list().at(0)["notes"], Value(""));
}

// After Delete and Yes the focus goes to the delete of the card now in that place, of the card
// before when the last went, and to the upload button when none is left.
TEST_F(DocumentsViewTest, FocusAfterADeletionGoesToTheNextCardThePreviousOrUpload)
{
    open(manyDocuments(3));
    // Focuses the card's delete button, queues Yes, presses Space and lets the deletion finish.
    auto pressDelete = [&](int index) {
        deleteButton(index)->setFocus(Qt::TabFocusReason);
        host.confirmAnswers.enqueue(true);
        QTest::keyClick(view->windowHandle(), Qt::Key_Space);
        ASSERT_TRUE(rq::testing::runUntilIdle());
    };
    // Deleting document 1 brings document 2 to index 1, with the focus on its delete. Deleting
    // that one, now the last, moves the focus to the card before, and deleting the only card left
    // moves it to the upload button.
    pressDelete(1);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), deleteButton(1));
    EXPECT_EQ(cardName(1), QStringLiteral("Document 2.pdf"));
    pressDelete(1);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), deleteButton(0));
    pressDelete(0);
    EXPECT_EQ(list().size(), 0u);
    EXPECT_EQ(QApplication::focusWidget(), uploadButton());
    EXPECT_TRUE(rq::testing::showsEmptyState(view.get()));
}

// A document name is shown as it is written, never as markup.
TEST_F(DocumentsViewTest, NamesShowAsPlainText)
{
    open(Value::array({document("1", "<b>bold</b> &amp; notes.pdf", "")}));
    auto *name = card(0)->findChild<QLabel *>(QStringLiteral("docName"));
    // The label is plain text, so the tags and the entity show as written.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>bold</b> &amp; notes.pdf"));
    // The tooltip is read as HTML; getting the original text back shows that the tooltip escapes
    // the name.
    QTextDocument tip;
    tip.setHtml(name->toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>bold</b> &amp; notes.pdf"));
}

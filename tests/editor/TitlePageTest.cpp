/*
 * Checks that the title page's one-line fields never wrap and keep their start in view when not
 * being edited, and that a short title is centred. A Page fixture builds an application store and
 * a TitlePage bound to it, and shows the page. Text reaches a field in two ways: through the
 * store's metadata updates, or as key events sent to the focused field. The helpers then read the
 * line count of the field's first block and the caret rectangles in its viewport. Focus is awaited
 * with QTRY_VERIFY before each check, because what a field shows depends on whether it is being
 * edited.
 */
#include "ui/core/Value.h"
#include "ui/editor/TitlePage.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace rq::editor;
using rq::core::Value;

namespace {

struct Page
{
    // The store gets the default project data, an empty object and a callback that ignores its
    // value. The page is sized, shown and activated so that layout, focus and key events behave as
    // in a real window.
    Page() : store(rq::project::defaultProjectData(), Value::emptyObject(), [](const Value &) {}), page(store)
    {
        page.resize(1000, 1300);
        page.show();
        page.activateWindow();
    }
    rq::store::AppStore store;
    TitlePage page;
};

int lineCount(const TitleField *field)
{
    // Counts the lines of the first block, so a result of 1 means the text did not wrap.
    return field->document()->firstBlock().layout()->lineCount();
}

// Where the text's character at `position` is drawn, in the field's viewport.
QRect characterAt(TitleField *field, int position)
{
    QTextCursor c(field->document());
    c.setPosition(position);
    return field->cursorRect(c);
}

bool shownInField(TitleField *field, int position)
{
    // A position counts as shown when its caret's left edge falls between the viewport's left and
    // right edges.
    const QRect at = characterAt(field, position);
    // The caret after the last character may stand on the right edge.
    return at.left() >= 0 && at.left() <= field->viewport()->width();
}

// A field of the title page, found by its name.
TitleField *titleField(const QWidget *page, const char *name)
{
    return page->findChild<TitleField *>(QString::fromLatin1(name));
}

} // namespace

TEST(TitlePage, OneLineFieldsNeverWrapAndShowTheirStartWhenNotEdited)
{
    Page p;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.page));
    const char *mixed = "Café łódź Straße “quoted” — – 😀 Ελληνικά עברית العربية 中文标题";
    struct Case
    {
        TitleField *field;
        const char *key;
        const char *text;
    } cases[] = {
        {titleField(&p.page, "titleField"), "title", "The Long Title Of This Film In Many Words Again"},
        {titleField(&p.page, "titleField"), "title", mixed},
        {titleField(&p.page, "authorField"), "author", "Alexandra Konstantinopoulou-Featherstonehaugh And Partners"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TitleField *field = c.field;
        // Shown from the store while another field has the focus.
        titleField(&p.page, "contactField")->setFocus();
        QTRY_VERIFY(titleField(&p.page, "contactField")->hasFocus());
        // Emptied first, so the next update always changes the stored value, whatever the field
        // held before.
        p.store.updateMetadata(Value::object({{c.key, ""}}));
        p.store.updateMetadata(Value::object({{c.key, c.text}}));
        EXPECT_EQ(lineCount(field), 1);
        EXPECT_TRUE(shownInField(field, 0));

        // Typed, with each character from one key event.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Selecting everything makes the first typed character replace the old text.
        field->selectAll();
        const QString text = QString::fromUtf8(c.text);
        // One event per code point, so a character outside the basic plane, such as the emoji,
        // arrives as one event carrying both of its UTF-16 halves.
        for (uint codePoint : text.toUcs4()) {
            const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(field, &press);
        }
        // Typing must reach the store's metadata under the same key that the store update used.
        EXPECT_EQ(p.store.state().projectData["metadata"][c.key].toQString(), text);
        EXPECT_EQ(lineCount(field), 1);
        EXPECT_TRUE(shownInField(field, int(text.size()))) << "the caret at the end is in sight";
        QTest::keyClick(field, Qt::Key_Home);
        EXPECT_TRUE(shownInField(field, 0)) << "Home shows the start";
        QTest::keyClick(field, Qt::Key_End);
        // With the caret at the end, the start scrolls out of view, which shows that each text is
        // wider than its field.
        EXPECT_FALSE(shownInField(field, 0)) << "a text longer than its field";
        titleField(&p.page, "contactField")->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        EXPECT_TRUE(shownInField(field, 0)) << "left, the field shows its start again";
    }
}

TEST(TitlePage, AShortTitleStandsCentred)
{
    Page p;
    p.store.updateMetadata(Value::object({{"title", "Rain"}}));
    TitleField *field = titleField(&p.page, "titleField");
    // The distance from the left edge to the R, and from the caret after the final n to the right
    // edge. These two gaps match to within 4 px only when the title is centred, and the check
    // above 100 px rules out a left-aligned title.
    const int left = characterAt(field, 0).left();
    const int right = field->viewport()->width() - characterAt(field, 4).left();
    EXPECT_GT(left, 100);
    EXPECT_NEAR(left, right, 4);
}

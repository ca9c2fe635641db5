// Texts that come from a project, the settings or the recent list show as plain text everywhere in
// the window, and a text of millions of characters shows as quickly as a short one.

#include "ShellFixture.h"
#include "tests/support/CurrentView.h"

#include "tests/support/OpenWatch.h"

#include "ui/core/Json.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/platform/ShownText.h"
#include "ui/project/ProjectRecord.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/App.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::OpenWatch;
namespace ViewId = rq::store::ViewId;

namespace {

// Every string of `record` but its id and picture becomes `text`, in nested lists too.
Value marked(const Value &record, const QString &text)
{
    if (record.isArray()) {
        Value list = Value::emptyArray();
        for (const Value &item : record.items())
            list = list.appended(marked(item, text));
        return list;
    }
    Value result = record;
    for (const auto &[key, value] : record.members()) {
        if (key == "id" || key == "url" || key == "photoDataUrl")
            continue;
        if (value.isString())
            result = result.with(key, Value(text));
        else if (value.isArray())
            result = result.with(key, marked(value, text));
    }
    return result;
}

Value markedProject(const QString &text)
{
    const Value checklist = rq::project::newChecklist(QStringLiteral("k1"))
                                .with("items", Value::array({rq::project::newChecklistItem(QStringLiteral("t1"))}));
    const Value document = rq::project::newProjectDocument(QStringLiteral("d1"), text, QStringLiteral("text/plain"), 12,
                                                           QStringLiteral("data:text/plain;base64,aGVsbG8="));
    return rq::project::defaultProjectData()
        .with("metadata", marked(rq::project::defaultMetadata().with("author", Value(text)), text))
        .with("characters", Value::array({marked(rq::project::newCharacter(QStringLiteral("c1")), text)}))
        .with("locations", Value::array({marked(rq::project::newLocation(QStringLiteral("l1")), text)}))
        .with("props", Value::array({marked(rq::project::newPropItem(QStringLiteral("p1")), text)}))
        .with("moodboard", Value::array({marked(rq::project::newMoodImage(QStringLiteral("m1"), {}), text)}))
        .with("checklists", Value::array({marked(checklist, text)}))
        .with("budget", Value::array({marked(rq::project::newExpense(QStringLiteral("b1")), text)}))
        .with("timeline", Value::array({marked(rq::project::newTimelineEvent(QStringLiteral("e1")), text)}))
        .with("documents", Value::array({marked(document, text)}));
}

// What a widget shows as text, as a person reads it.
QString shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return field->text();
    if (auto *area = qobject_cast<QPlainTextEdit *>(widget))
        return area->toPlainText();
    if (auto *area = qobject_cast<QTextEdit *>(widget))
        return area->toPlainText();
    if (auto *select = qobject_cast<QComboBox *>(widget))
        return select->currentText();
    return {};
}

class PlainTextTest : public rq::testing::ShellFixture
{
protected:
    // Clicks the first row of the view's list, where a person would, so that its detail shows.
    void openFirstRow()
    {
        auto *list = rq::testing::currentView(app.get())->findChild<QListView *>();
        if (!list || list->model()->rowCount() == 0)
            return;
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(app.get(), row));
        QCoreApplication::processEvents();
    }

    // The places in the window that show `text` literally. Every label that holds markup shows
    // it as plain text, and no tooltip is read as markup that the text brought.
    int literalPlaces(const QString &text)
    {
        const QString start = text.left(12);
        int places = 0;
        for (QWidget *widget : app->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->text().contains(QLatin1Char('<'))) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
            if (auto *area = qobject_cast<QTextEdit *>(widget)) {
                EXPECT_FALSE(area->toPlainText().contains(QChar::ObjectReplacementCharacter)) << "a picture in a text field";
            }
            const QString tip = widget->toolTip();
            const QString tipAsShown = Qt::mightBeRichText(tip) ? tip : tip.toHtmlEscaped();
            if (!tip.isEmpty() && tip.contains(start))
                ADD_FAILURE() << "a tooltip read as markup: " << tip.toStdString();
            if (tipAsShown.contains(start.toHtmlEscaped()))
                ++places;
            if (shownText(widget).contains(start))
                ++places;
        }
        return places;
    }
};

TEST_F(PlainTextTest, EveryTextFromAFileShowsLiterallyAndNoFileItNamesIsOpened)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(picturePath));
    const QString text = QStringLiteral("<b>x</b><img src=\"%1\">").arg(picturePath);
    OpenWatch watch(picturePath);
    ASSERT_TRUE(watch.watching());

    rq::project::addRecentProject(rq::platform::keyValueStore(), dir.filePath(text), text);
    rq::platform::keyValueStore().write(rq::project::globalSettingsKey,
                                        QString::fromStdString(rq::core::writeJson(Value::object({{"currency", text}}))));
    showWindow();
    ASSERT_EQ(store->state().currentView, ViewId::home);
    EXPECT_EQ(literalPlaces(text), 2) << "the recent row's title and path";

    store->setProjectData(markedProject(text));
    // Each view with the places that show the text, the toolbar's title and then those of the view.
    const struct
    {
        QString view;
        int places;
    } views[] = {
        {ViewId::dashboard, 5},  // title, genre, duration, language
        {ViewId::script, 3},     // the title page's title and author
        {ViewId::characters, 6}, // name, role, age, description, notes
        {ViewId::locations, 6},  // name, time of day, address, description, notes
        {ViewId::props, 5},      // name, owner, description, notes
        {ViewId::moodboard, 2},  // caption
        {ViewId::checklists, 3}, // title, task
        {ViewId::budget, 6},     // description, notes, and the three totals in the currency of the settings
        {ViewId::timeline, 5},   // time, title, location, notes
        {ViewId::documents, 4},  // name and its tooltip, notes
    };
    for (const auto &[view, places] : views) {
        SCOPED_TRACE(view.toStdString());
        store->setCurrentView(view);
        QCoreApplication::processEvents();
        openFirstRow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        app->repaint();
        EXPECT_EQ(literalPlaces(text), places);
        EXPECT_FALSE(watch.opened());
    }
}

TEST_F(PlainTextTest, AMultiMegabyteTitleShowsAtOnceOnTheHomeScreenAndInTheToolbar)
{
    QString title;
    for (int i = 0; title.size() < 4'000'000; ++i)
        title += QStringLiteral("A very long title, part %1. ").arg(i);
    const Value recent = Value::array({Value::object({{"path", dir.filePath(title)}, {"title", title}, {"lastOpened", 1.0}})});
    rq::platform::keyValueStore().write(rq::project::recentProjectsKey, QString::fromStdString(rq::core::writeJson(recent)));
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    app->repaint();
    const QWidget *row = app->findChild<QWidget *>(QStringLiteral("recentRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->width(), 900) << "the home column's width";
    const QList<QLabel *> rowTexts = row->findChildren<QLabel *>();
    ASSERT_EQ(rowTexts.size(), 2);
    for (QLabel *label : rowTexts) {
        EXPECT_LE(label->text().size(), rq::platform::shownTextLimit);
        EXPECT_TRUE(label->text().startsWith(label == rowTexts.first() ? title.left(10) : dir.path().left(10)));
    }

    store->setProjectData(rq::project::defaultProjectData().with("metadata", rq::project::defaultMetadata().with("title", Value(title))));
    store->setCurrentView(ViewId::dashboard);
    QCoreApplication::processEvents();
    app->repaint();
    auto *shown = app->findChild<QLabel *>(QStringLiteral("toolbarTitle"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().startsWith(title.left(10)));
    // It asks for the room of what it can show, not for the millions of pixels of the whole title.
    EXPECT_LT(shown->sizeHint().width(), 1'000'000);
    EXPECT_LT(shown->width(), app->width());
}

} // namespace

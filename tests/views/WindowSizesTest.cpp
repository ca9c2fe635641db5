// The views in the whole window at the smallest size it takes and with values too long for their
// fields: what a person can still see and reach.
#include "tests/views/ViewTestSupport.h"
#include "tests/support/CurrentView.h"
#include "ui/shell/App.h"
#include "ui/shell/Theme.h"
#include "ui/views/BudgetView.h"
#include "ui/views/ChecklistsView.h"
#include "ui/views/DashboardView.h"
#include "ui/views/FittedLabel.h"
#include "ui/views/ListDetailView.h"
#include "ui/views/RowsInSight.h"
#include "ui/theme/IconButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>

using rq::core::Value;
using rq::testing::FakeHost;

namespace {

// Row `index` of a view's list whose rows exist in sight (bound now if it was not), or a control in it.
QWidget *listRow(QWidget *view, const char *rows, int index)
{
    // Looks up the RowsInSight list by the object name passed in `rows`. rowAt() then makes the
    // row's widget if it does not exist yet.
    return view->findChild<rq::views::RowsInSight *>(QLatin1String(rows))->rowAt(std::size_t(index));
}

template<class Control>
Control *inRow(QWidget *view, const char *rows, int index, const char *name)
{
    return listRow(view, rows, index)->findChild<Control *>(QLatin1String(name));
}

QLineEdit *budgetField(QWidget *budget, int index, const char *name)
{
    // Budget rows live in the list named "budgetRows". The field names are the record's keys, for
    // example "estimated" or "actual".
    return inRow<QLineEdit>(budget, "budgetRows", index, name);
}

Value task(const char *id, const char *text)
{
    return Value::object({{"id", id}, {"text", text}, {"completed", false}});
}

// One record in every list, with texts longer than their fields.
Value longValuesProject()
{
    // Each list holds one record with id "1", which showView() selects. Its texts and amounts,
    // such as 5000000000000.75, are too wide for their fields at 800 x 600.
    return Value::object({
        {"metadata", Value::object({{"title", "The Long Title Of This Film In Many Words Again"},
                                    {"genre", "Psychological thriller with a comedy of manners"}})},
        {"characters", Value::array({Value::object({{"id", "1"}, {"name", "Margaret Anastasia Worthington-Smythe"},
                                                    {"role", "Protagonist and reluctant narrator"}, {"age", "Late forties, weathered by years at sea"}})})},
        {"locations", Value::array({Value::object({{"id", "1"}, {"name", "Lighthouse Stairwell Beneath The Lantern"},
                                                   {"type", "INT./EXT."}, {"timeOfDay", "Late afternoon turning to dusk"},
                                                   {"address", "North Point Lighthouse, 1 Harbour Road, Seaview, beyond the ferry terminal and the old customs house"}})})},
        {"props", Value::array({Value::object({{"id", "1"}, {"name", "Brass telescope with a cracked lens"},
                                               {"category", "Special FX"}, {"owner", "Margaret, in the second act"}})})},
        {"checklists", Value::array({Value::object({{"id", "1"}, {"title", "Shoot day 1 at the harbour and the lighthouse"},
                                                    {"items", Value::array({task("a", "Confirm the harbour permit with the port office"),
                                                                            task("b", "")})}})})},
        {"budget", Value::array({Value::object({{"id", "1"}, {"category", "Post-Production"},
                                                {"description", "Location scouting and permits for the harbour"},
                                                {"estimated", 5000000000000.75}, {"actual", 98765432109.25}, {"notes", "Two trips"}})})},
        {"timeline", Value::array({Value::object({{"id", "1"}, {"time", "06:30 AM"}, {"title", "Call time for the whole crew"},
                                                  {"location", "Harbour car park by the ferry terminal"}, {"notes", ""}})})},
        {"documents", Value::array({Value::object({{"id", "1"}, {"name", "Location release - North lighthouse.pdf"},
                                                   {"type", "application/pdf"}, {"size", 248123}, {"url", ""}, {"notes", "Signed"}})})},
        {"moodboard", Value::array({Value::object({{"id", "1"}, {"url", "data:image/png;base64,"}, {"caption", "Harbour at dusk"}})})},
    });
}

// The part of `widget` inside the window and inside every widget that holds it.
QRect shownPart(const QWidget *widget)
{
    // Starts from the widget's rectangle in window coordinates and intersects it with each
    // ancestor's rectangle in turn. Example: a 300 px field at x 700 in a holder ending at x 800
    // keeps 100 px. A widget wholly outside a holder ends with an empty rectangle.
    QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        shown &= QRect(holder->mapTo(holder->window(), QPoint(0, 0)), holder->size());
    return shown;
}

// Listed from the nearest holder outward, so the first area is the innermost one.
QList<QScrollArea *> scrollAreasAround(QWidget *widget)
{
    QList<QScrollArea *> areas;
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(holder))
            areas << area;
    }
    return areas;
}

// Moves `bar` so that the span from `start` of `length` is in its `room`, or as much of it as
// fits from its start.
void scrollToSpan(QScrollBar *bar, int start, int length, int room)
{
    // Three cases. If the span starts above the view or is longer than the room, the bar goes to
    // its start. If it ends past the view, the bar moves just enough to show its end. Example:
    // value 100, room 300, start 350, length 100 gives an end of 450, past 400, so the value
    // becomes 150. A span already in view leaves the bar alone.
    if (start < bar->value() || length > room)
        bar->setValue(start);
    else if (start + length > bar->value() + room)
        bar->setValue(start + length - room);
}

// Scrolls every area around `widget`, innermost first, as a person would with the scroll bars
// in sight, and says what is still out of reach.
QString reachByScrolling(QWidget *widget)
{
    const QList<QScrollArea *> areas = scrollAreasAround(widget);
    for (QScrollArea *area : areas) {
        // Each area measures the widget's place in its own content widget, after the inner areas
        // have scrolled.
        const QRect place(widget->mapTo(area->widget(), QPoint(0, 0)), widget->size());
        scrollToSpan(area->horizontalScrollBar(), place.left(), place.width(), area->viewport()->width());
        scrollToSpan(area->verticalScrollBar(), place.top(), place.height(), area->viewport()->height());
        // Lets layouts and rows made on demand settle before the next, outer area measures.
        EXPECT_TRUE(rq::testing::runUntilIdle());
    }
    for (QScrollArea *area : areas) {
        for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            // A bar moved away from 0 while hidden leaves the widget reachable only by scrolling
            // that no bar shows.
            if (bar->value() != 0 && !bar->isVisible())
                return QStringLiteral("reached only through a scroll bar that is not shown");
        }
    }
    const QRect shown = shownPart(widget);
    const QRect room = areas.isEmpty() ? widget->window()->rect() : shownPart(areas.first()->viewport());
    // The widget must show at least the smaller of its own size and the room, per direction.
    // Example: a field 500 px wide in a viewport 400 px wide counts as reached once 400 px of it
    // show.
    if (shown.width() < std::min(widget->width(), room.width()) || shown.height() < std::min(widget->height(), room.height()))
        return QStringLiteral("cut to %1 x %2 of %3 x %4").arg(shown.width()).arg(shown.height()).arg(widget->width()).arg(widget->height());
    return {};
}

// Where a line field draws its text, inside its frame and padding.
QRect textArea(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    // The contents rect of the frame style option, shrunk by the field's own text margins, is the
    // width its text can use.
    return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field) - field->textMargins();
}

// The labels of the list forms' one-line fields, by the record field they edit.
QHash<QString, QString> fieldLabels()
{
    // fieldLabelled() matches these against each editor's accessible name.
    return {{QStringLiteral("role"), QStringLiteral("ROLE / ARCHETYPE")},
            {QStringLiteral("age"), QStringLiteral("AGE / DEMOGRAPHIC")},
            {QStringLiteral("timeOfDay"), QStringLiteral("TIME OF DAY")},
            {QStringLiteral("address"), QStringLiteral("Address / Real Location")},
            {QStringLiteral("title"), QStringLiteral("Project Title")},
            {QStringLiteral("genre"), QStringLiteral("Genre")}};
}

class WindowSizesTest : public ::testing::Test
{
protected:
    // The window as a person sees it: with the program's style sheet.
    void SetUp() override { rq::shell::applyTheme(QStringLiteral("light")); }

    // Several tests call this more than once, so each call replaces the window and the store.
    void openWindow(const Value &project, QSize size)
    {
        window.reset(); // before the store it reads
        rq::shell::applyTheme(QStringLiteral("light")); // the style sheet the program runs with
        store = rq::testing::makeStore(project);
        window = std::make_unique<rq::shell::App>(*store);
        window->resize(size);
        window->show();
        // A fatal assertion here ends only openWindow(), not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Switches views through the store, then selects record "1" in list and checklist views, so
    // their forms and rows are laid out before the view is returned.
    QWidget *showView(const QString &view)
    {
        store->setCurrentView(view);
        EXPECT_TRUE(rq::testing::runUntilIdle());
        if (auto *list = qobject_cast<rq::views::ListDetailView *>(rq::testing::currentView(window.get())))
            list->select(QStringLiteral("1"));
        if (auto *checklists = qobject_cast<rq::views::ChecklistsView *>(rq::testing::currentView(window.get())))
            checklists->select(QStringLiteral("1"));
        EXPECT_TRUE(rq::testing::runUntilIdle());
        return rq::testing::currentView(window.get());
    }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<rq::shell::App> window;
};

} // namespace

TEST_F(WindowSizesTest, EveryControlOfEveryViewIsReachableInTheSmallestWindow)
{
    openWindow(longValuesProject(), QSize(800, 600));
    for (const char *name : {"dashboard", "characters", "locations", "props", "checklists", "budget", "timeline",
                             "documents", "moodboard"}) {
        QWidget *view = showView(QString::fromLatin1(name));
        ASSERT_TRUE(view) << name;
        QList<QWidget *> controls;
        for (QWidget *child : view->findChildren<QWidget *>()) {
            // Controls are line and text editors, combo boxes, buttons and FittedLabels that are
            // visible within the view. Anything whose parent is a scroll bar is left out.
            const bool control = qobject_cast<QLineEdit *>(child) || qobject_cast<QComboBox *>(child)
                              || qobject_cast<QPlainTextEdit *>(child) || qobject_cast<QAbstractButton *>(child)
                              || qobject_cast<rq::views::FittedLabel *>(child);
            if (control && child->isVisibleTo(view) && !qobject_cast<QScrollBar *>(child->parentWidget()))
                controls << child;
        }
        // More than two controls per view guards against a view that failed to build passing with
        // nothing to check.
        EXPECT_GT(controls.size(), 2) << name;
        for (QWidget *control : controls) {
            const QString problem = reachByScrolling(control);
            // The message names the view, the control's class and object name, and the problem
            // reachByScrolling() reported.
            EXPECT_TRUE(problem.isEmpty()) << name << ": " << control->metaObject()->className() << " "
                                           << control->objectName().toStdString() << " " << problem.toStdString();
        }
    }
}

TEST_F(WindowSizesTest, BudgetCategoriesHeadingsAndAmountsShowWholeInTheSmallestWindow)
{
    openWindow(Value::object({{"budget", Value::array({Value::object({{"id", "1"}, {"category", "Post-Production"},
                                                                       {"estimated", 4000}, {"actual", 1234567.5}})})}}),
               QSize(800, 600));
    auto *budget = qobject_cast<rq::views::BudgetView *>(showView(QStringLiteral("budget")));
    ASSERT_TRUE(budget);
    auto *category = inRow<QComboBox>(budget, "budgetRows", 0, "category");
    // The combo box must have its minimum size hint, so the longest category fits.
    EXPECT_GE(category->width(), category->minimumSizeHint().width()) << "room for the longest category";
    for (QLabel *heading : budget->findChild<QWidget *>(QStringLiteral("budgetHead"))->findChildren<QLabel *>()) {
        // Every word of every heading fits the heading's width, so wrapping at spaces never cuts a
        // word.
        for (const QString &word : heading->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(heading->fontMetrics().horizontalAdvance(word), heading->contentsRect().width()) << word.toStdString();
    }
    // Both amounts fit, whole, inside the area where their fields draw text.
    for (QLineEdit *amount : {budgetField(budget, 0, "estimated"), budgetField(budget, 0, "actual")})
        EXPECT_LE(amount->fontMetrics().horizontalAdvance(amount->text()), textArea(amount).width()) << amount->text().toStdString();
}

// A total keeps every character: drawn smaller when it is long, over more lines only when even
// the smallest size is too wide.
TEST_F(WindowSizesTest, TotalsShowEveryDigit)
{
    struct Case
    {
        QSize window;
        double estimated;
        double actual;
    };
    // From a total that fits in a wide window, to 1e200 and -1e200 in the smallest one, which need
    // several lines even at the smallest font.
    const Case cases[] = {
        {{1200, 800}, 50000000, 0},
        {{1200, 800}, 987654321.25, 50000000},
        {{800, 600}, 987654321.25, 1},
        {{800, 600}, 1e200, -1e200},
    };
    for (const Case &c : cases) {
        openWindow(Value::object({{"budget", Value::array({Value::object({{"id", "1"}, {"estimated", c.estimated},
                                                                           {"actual", c.actual}})})}}),
                   c.window);
        auto *budget = qobject_cast<rq::views::BudgetView *>(showView(QStringLiteral("budget")));
        ASSERT_TRUE(budget);
        const rq::views::BudgetTotals totals = rq::views::budgetTotals(store->state().projectData["budget"]);
        // The texts the totals must hold, from the same budgetTotals() and formatAmount() calls.
        // Only the variance passes true as formatAmount's second argument.
        const QString expected[] = {rq::views::formatAmount(totals.estimated, false, QStringLiteral("₹")),
                                    rq::views::formatAmount(totals.actual, false, QStringLiteral("₹")),
                                    rq::views::formatAmount(totals.variance, true, QStringLiteral("₹"))};
        int i = 0;
        for (QLabel *label : {budget->findChild<QLabel *>(QStringLiteral("totalEstimated")), budget->findChild<QLabel *>(QStringLiteral("totalActual")),
                              budget->findChild<QLabel *>(QStringLiteral("totalVariance"))}) {
            auto *total = qobject_cast<rq::views::FittedLabel *>(label);
            ASSERT_TRUE(total);
            // Joined without separators, the fitted lines must equal the full text, so splitting
            // neither drops nor adds a character.
            const QString shown = total->fittedLines().join(QString());
            EXPECT_EQ(shown, expected[i++]) << c.estimated;
            const QFontMetrics metrics(total->fittedFont());
            for (const QString &line : total->fittedLines())
                EXPECT_LE(metrics.horizontalAdvance(line), total->contentsRect().width()) << shown.toStdString();
            // The font shrinks no lower than 12 px. All lines must fit the label's height, with 1
            // px of slack.
            EXPECT_GE(total->fittedFont().pixelSize(), 12);
            EXPECT_LE(total->fittedLines().size() * metrics.lineSpacing(), total->height() + 1) << "every line in sight";
        }
    }
}

TEST_F(WindowSizesTest, DashboardCardsTakeAsManyColumnsOfTwoHundredAsFit)
{
    struct Case
    {
        QSize window;
        int columns;
    };
    // Expected column counts per window size. The 1800 px window still gets four, because the page
    // width is capped.
    const Case cases[] = {{{800, 600}, 2}, {{1000, 700}, 3}, {{1200, 800}, 4}, {{1800, 800}, 4}};
    for (const Case &c : cases) {
        openWindow(longValuesProject(), c.window);
        auto *dashboard = qobject_cast<rq::views::DashboardView *>(showView(QStringLiteral("dashboard")));
        ASSERT_TRUE(dashboard);
        const QList<QScrollArea *> areas = scrollAreasAround(dashboard);
        ASSERT_FALSE(areas.isEmpty());
        // No sideways scrolling at any size.
        EXPECT_EQ(areas.first()->horizontalScrollBar()->maximum(), 0) << c.window.width();

        std::set<int> lefts;
        QRect cards;
        for (QWidget *card : dashboard->findChildren<QWidget *>(QStringLiteral("statCard"))) {
            const QRect place(card->mapTo(dashboard, QPoint(0, 0)), card->size());
            // Cards in one column share a left edge, so the number of distinct lefts is the column
            // count.
            lefts.insert(place.x());
            cards |= place;
        }
        EXPECT_EQ(int(lefts.size()), c.columns) << c.window.width();
        // The cards share the page's whole width, a column of at most 1000 px with 40 px inside.
        const int page = std::min(dashboard->width(), 1000);
        // Example: a dashboard 1200 px wide gives a page of 1000, so the cards span 920 px and
        // start at (1200 - 1000) / 2 + 40 = 140.
        EXPECT_NEAR(cards.width(), page - 80, 1) << c.window.width();
        const QPoint left = cards.topLeft();
        EXPECT_NEAR(left.x(), (dashboard->width() - page) / 2 + 40, 1) << c.window.width();
    }
}

TEST_F(WindowSizesTest, EmptyPanesShowTheirPromptCentredWithNothingToScroll)
{
    // Every list is absent, so each pane shows its prompt instead of a form.
    openWindow(Value::object({{"metadata", Value::emptyObject()}}), QSize(800, 600));
    for (const char *name : {"characters", "locations", "props", "checklists"}) {
        store->setCurrentView(QString::fromLatin1(name));
        ASSERT_TRUE(rq::testing::runUntilIdle());
        QWidget *view = rq::testing::currentView(window.get());
        QScrollArea *area = nullptr;
        QLabel *prompt = nullptr;
        if (auto *list = qobject_cast<rq::views::ListDetailView *>(view)) {
            area = rq::testing::partOf<QScrollArea>(list, "detailPane");
            prompt = rq::testing::partOf<QLabel>(list, "detailPrompt");
        } else if (qobject_cast<rq::views::ChecklistsView *>(view)) {
            area = view->findChild<QScrollArea *>(QStringLiteral("detailPane"));
            prompt = view->findChild<QLabel *>(QStringLiteral("detailPrompt"));
        }
        ASSERT_TRUE(area && prompt) << name;
        // Neither bar can move, and the prompt's centre lies within 1 px of the viewport's centre.
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << name;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << name;
        const QPoint promptCentre = prompt->mapTo(area->viewport(), prompt->rect().center());
        const QPoint paneCentre = area->viewport()->rect().center();
        EXPECT_NEAR(promptCentre.x(), paneCentre.x(), 1) << name;
        EXPECT_NEAR(promptCentre.y(), paneCentre.y(), 1) << name;
    }
}

// A field that is not being edited shows the start of its text, after the store sets it and
// after the user has typed in it and left.
TEST_F(WindowSizesTest, IdleOneLineFieldsShowTheStartOfALongText)
{
    // The window must be active for focus, End, typing and Tab to reach the fields.
    openWindow(longValuesProject(), QSize(1200, 800));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case
    {
        const char *view;
        const char *field;
    };
    const Case cases[] = {
        {"dashboard", "title"}, {"dashboard", "genre"},
        {"characters", "name"}, {"characters", "role"}, {"characters", "age"},
        {"locations", "name"}, {"locations", "timeOfDay"}, {"locations", "address"},
        {"budget", "estimated"}, {"budget", "actual"}, {"budget", "description"},
    };
    for (const Case &c : cases) {
        QWidget *view = showView(QString::fromLatin1(c.view));
        const QString key = QString::fromLatin1(c.field);
        QLineEdit *field = nullptr;
        // Dashboard and form fields are found by their accessible labels. The record name is found
        // by object name, and budget fields by their row.
        if (auto *dashboard = qobject_cast<rq::views::DashboardView *>(view))
            field = rq::testing::fieldLabelled<QLineEdit>(dashboard, fieldLabels().value(key));
        else if (auto *list = qobject_cast<rq::views::ListDetailView *>(view))
            field = key == QLatin1String("name") ? rq::testing::partOf<QLineEdit>(list, "recordName")
                                                 : rq::testing::fieldLabelled<QLineEdit>(list, fieldLabels().value(key));
        else if (auto *budget = qobject_cast<rq::views::BudgetView *>(view))
            field = budgetField(budget, 0, c.field);
        ASSERT_TRUE(field) << c.view << " " << c.field;
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus(); // the previous case's Tab may have landed here
        // A precondition: if the text fitted, position 0 would prove nothing about scrolling back
        // to the start.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), textArea(field).width())
            << c.view << " " << c.field << ": the fixture's text must be too long for the field";
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->cursorPosition(), 0) << c.view << " " << c.field << " as shown";

        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("9"));
        ASSERT_TRUE(field->hasFocus());
        // After End and typing "9", the cursor sits at the text's end, so the end shows while
        // editing.
        EXPECT_EQ(field->cursorPosition(), field->text().size()) << "the text being typed stays in sight";
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_FALSE(field->hasFocus());
        // Leaving the field with Tab brings the cursor back to 0, so the start of the text shows
        // again.
        EXPECT_EQ(field->cursorPosition(), 0) << c.view << " " << c.field << " once left";
    }
}

TEST_F(WindowSizesTest, AddingToALongListBringsTheNewRowIntoSight)
{
    rq::core::Array cast;
    rq::core::Array expenses;
    rq::core::Array tasks;
    // Thirty records per list, ids "1" to "30", so each list outgrows the 800 x 600 window before
    // the add.
    for (int i = 0; i < 30; ++i) {
        const std::string id = std::to_string(i + 1);
        cast.push_back(Value::object({{"id", id}, {"name", "Extra " + id}}));
        expenses.push_back(Value::object({{"id", id}, {"description", "Item " + id}, {"estimated", 1}}));
        tasks.push_back(Value::object({{"id", id}, {"text", "Task " + id}, {"completed", false}}));
    }
    openWindow(Value::object({{"characters", Value(cast)}, {"budget", Value(expenses)},
                              {"checklists", Value::array({Value::object({{"id", "1"}, {"title", "Wrap"}, {"items", Value(tasks)}})})}}),
               QSize(800, 600));
    // True only when the widget's whole rectangle lies inside the viewport.
    auto inSight = [](QWidget *widget, QWidget *viewport) {
        const QRect place(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(place);
    };

    store->setCurrentView(QStringLiteral("characters"));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    auto *characters = qobject_cast<rq::views::ListDetailView *>(rq::testing::currentView(window.get()));
    ASSERT_TRUE(characters);
    QTest::mouseClick(rq::testing::partOf(characters, "listPaneAdd"), Qt::LeftButton);
    ASSERT_EQ(rq::testing::paneOf(characters)->rowCount(), 31);
    QListView *rows = rq::testing::rowsOf(characters);
    // The new character is row 30. The list view itself must scroll until that row's rectangle is
    // inside its viewport.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return rows->viewport()->rect().contains(rows->visualRect(rows->model()->index(30, 0))); }));

    store->setCurrentView(QStringLiteral("budget"));
    ASSERT_TRUE(rq::testing::runUntilIdle());
    auto *budget = qobject_cast<rq::views::BudgetView *>(rq::testing::currentView(window.get()));
    ASSERT_TRUE(budget);
    // The innermost scroll area around the budget rows is the page that scrolls the table.
    QScrollArea *page = scrollAreasAround(listRow(budget, "budgetRows", 0)).first();
    // A precondition: the last row starts out of sight, so the add has to scroll.
    ASSERT_FALSE(inSight(listRow(budget, "budgetRows", 29), page->viewport()));
    // The page shows its first control, "Add Expense", at the right end of the wide page.
    const int sideways = page->horizontalScrollBar()->value();
    QTest::mouseClick(budget->findChild<QPushButton *>(QStringLiteral("pageAction")), Qt::LeftButton);
    ASSERT_EQ(budget->findChild<rq::views::RowsInSight *>(QStringLiteral("budgetRows"))->count(), 31u);
    // Up and down: the table is wider than the page.
    auto inSightVertically = [&](QWidget *row) {
        const int top = row->mapTo(page->viewport(), QPoint(0, 0)).y();
        return top >= 0 && top + row->height() <= page->viewport()->height();
    };
    EXPECT_TRUE(FakeHost::waitUntil([&] { return inSightVertically(listRow(budget, "budgetRows", 30)); }));
    // Only the vertical position may change.
    EXPECT_EQ(page->horizontalScrollBar()->value(), sideways) << "the table, wider than the page, keeps its sideways place";

    showView(QStringLiteral("checklists"));
    auto *checklists = qobject_cast<rq::views::ChecklistsView *>(rq::testing::currentView(window.get()));
    ASSERT_TRUE(checklists);
    QTest::mouseClick(checklists->findChild<QPushButton *>(QStringLiteral("taskAdd")), Qt::LeftButton);
    ASSERT_EQ(checklists->findChild<rq::views::RowsInSight *>(QStringLiteral("taskRows"))->count(), 31u);
    QWidget *detail = checklists->findChild<QScrollArea *>(QStringLiteral("detailPane"))->viewport();
    // The new task, row 30, must come into sight inside the detail pane's viewport.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return inSight(listRow(checklists, "taskRows", 30), detail); }));
}

// The budget's delete buttons show fully while the pointer is over their row: after the page
// scrolls under a still pointer, that is the row now under it.
TEST_F(WindowSizesTest, WheelScrollMovesTheHoverToTheRowUnderThePointer)
{
    rq::core::Array expenses;
    for (int i = 0; i < 30; ++i)
        expenses.push_back(Value::object({{"id", std::to_string(i + 1)}, {"estimated", i + 1}}));
    openWindow(Value::object({{"budget", Value(expenses)}}), QSize(800, 600));
    auto *budget = qobject_cast<rq::views::BudgetView *>(showView(QStringLiteral("budget")));
    ASSERT_TRUE(budget);
    auto row = [&](int index) { return listRow(budget, "budgetRows", index); };
    auto opacityUnderPointer = [&](int index) {
        return inRow<rq::theme::IconButton>(budget, "budgetRows", index, "budgetDelete")->opacity();
    };
    // The real pointer is placed at row 1's centre, and its delete button must reach full opacity
    // before the scroll.
    const QPoint pointer = row(1)->mapToGlobal(row(1)->rect().center());
    QCursor::setPos(pointer);
    ASSERT_TRUE(FakeHost::waitUntil([&] { return opacityUnderPointer(1) == 1.0; })) << "hover before the scroll";

    QScrollArea *page = scrollAreasAround(row(0)).first();
    const QPoint local = page->viewport()->mapFromGlobal(pointer);
    // A wheel turn of -360 in angle delta, three notches downward, sent to the viewport without
    // moving the pointer.
    QWheelEvent wheel(local, pointer, QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->viewport(), &wheel);
    ASSERT_GT(page->verticalScrollBar()->value(), 0);

    // Finds the visible row whose screen rectangle contains the still pointer, or -1 if there is
    // none.
    auto rowUnderPointer = [&]() -> int {
        for (int i = 0; i < 30; ++i) {
            if (row(i)->isVisible() && QRect(row(i)->mapToGlobal(QPoint(0, 0)), row(i)->size()).contains(pointer))
                return i;
        }
        return -1;
    };
    const int now = rowUnderPointer();
    // A row past 1 confirms that the scroll moved a different row under the pointer.
    ASSERT_GT(now, 1);
    // The row now under the pointer brightens to 1.0, and row 1 falls back to its resting 0.3.
    EXPECT_TRUE(FakeHost::waitUntil([&] { return opacityUnderPointer(now) == 1.0 && opacityUnderPointer(1) == 0.3; }))
        << "row " << now << " at " << opacityUnderPointer(now) << ", row 1 at " << opacityUnderPointer(1);
}

/*
 * Tests the budget view and its free helpers. The helpers cover formatting totals and the
 * variance, reading amounts from numbers or text, the text an amount field shows, and the currency
 * symbol fallback. The view tests use a fixture that builds a store holding a "budget" list and
 * optional global settings and opens a 1280x800 BudgetView on it. Results are read back from named
 * labels, from row widgets found through RowsInSight by index, and from the store's live project
 * data. Delete confirmations go through FakeHost's answer queue, which is filled before the click
 * that asks.
 */
#include "ui/views/BudgetView.h"

#include "tests/views/ProductionTestSupport.h"
#include "ui/shell/Theme.h"
#include "ui/theme/IconButton.h"
#include "ui/views/ProductionPage.h"
#include "ui/views/RowsInSight.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::BudgetView;

namespace {

// Both colours equal the --positive and --danger values that resolve in the theme test, and those
// two values are the same in both themes.
const QColor green(0x10, 0xb9, 0x81);
const QColor red(0xef, 0x44, 0x44);

// The amounts are taken as any Value, so tests can pass numbers, text or null. The category and
// description are fixed.
Value expense(const char *id, Value estimated, Value actual)
{
    return Value::object({{"id", id}, {"category", "Production"}, {"description", "Crew"},
                          {"estimated", estimated}, {"actual", actual}, {"notes", ""}});
}

// Record i has estimated = i and actual = 0, so n records total n(n-1)/2. For 2000 that is
// 1999000, which the long-table tests check. The ids are distinct strings built from a fixed base
// plus i.
Value expenses(int count)
{
    rq::core::Array list;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(1700000000000LL + i);
        list.push_back(Value::object({{"id", Value(id)}, {"category", "Production"},
                                      {"description", Value("Expense " + std::to_string(i))},
                                      {"estimated", i}, {"actual", 0}, {"notes", ""}}));
    }
    return Value(std::move(list));
}

class BudgetViewTest : public ::testing::Test
{
protected:
    // The light theme is applied before every view, so palettes start from one known theme.
    void SetUp() override { rq::shell::applyTheme(QStringLiteral("light")); }

    // Each call replaces both the store and the view. runUntilIdle lets pending events run, so
    // layout and the first rows settle before any assertion.
    void open(const Value &budget, const Value &settings = Value::emptyObject())
    {
        store = rq::testing::storeWithList("budget", budget, settings);
        view = std::make_unique<BudgetView>(*store);
        view->resize(1280, 800);
        view->show();
        ASSERT_TRUE(rq::testing::runUntilIdle());
    }

    // Reads the store directly, so an edit shows here as soon as the view has stored it.
    const Value &list() const { return store->state().projectData["budget"]; }
    QLabel *label(const char *name) const { return view->findChild<QLabel *>(QLatin1String(name)); }
    QString estimatedTotal() const { return label("totalEstimated")->text(); }
    QString actualTotal() const { return label("totalActual")->text(); }
    QString variance() const { return label("totalVariance")->text(); }
    QColor varianceColor() const { return label("totalVariance")->palette().color(QPalette::WindowText); }
    // isHidden checks the widget's own hidden flag, whatever its ancestors' state.
    bool showsEmptyState() const { return !view->findChild<rq::views::EmptyStateBox *>()->isHidden(); }
    QPushButton *addButton() const { return view->findChild<QPushButton *>(QStringLiteral("pageAction")); }
    rq::views::RowsInSight *rows() const { return view->findChild<rq::views::RowsInSight *>(QStringLiteral("budgetRows")); }
    // Counts records, not widgets: 2000 records can be shown with fewer than 40 row frames.
    int rowCount() const { return int(rows()->count()); }
    QWidget *row(int index) const { return rows()->rowAt(std::size_t(index)); }
    template<class Field>
    Field *field(int index, const char *name) const
    {
        return row(index)->findChild<Field *>(QLatin1String(name));
    }
    QLineEdit *text(int index, const char *name) const { return field<QLineEdit>(index, name); }
    QComboBox *category(int index) const { return field<QComboBox>(index, "category"); }
    rq::theme::IconButton *deleteButton(int index) const { return field<rq::theme::IconButton>(index, "budgetDelete"); }
    QScrollArea *page() const { return view->findChild<QScrollArea *>(QStringLiteral("productionPage")); }
    // Whether a row lies wholly inside the page's viewport.
    bool inSight(QWidget *widget) const
    {
        QWidget *viewport = page()->viewport();
        return widget->isVisible()
            && viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    }
    // Events sent to the QWindow reach the focused widget as real input would, which is needed to
    // move focus with Tab.
    QWindow *window() const { return view->window()->windowHandle(); }
    void activate()
    {
        // Focus and key input only take effect in the active window.
        view->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    }

    FakeHost host;
    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<BudgetView> view;
};

} // namespace

TEST(FormatAmount, TotalsAndVariance)
{
    struct Case
    {
        double amount;
        bool variance;
        const char *symbol;
        const char *text;
    };
    // Plain amounts put the sign after the symbol ("₹-5.00"). The variance puts it before the
    // symbol and shows "+" for zero. 0.125 rounds up to 0.13. 0.3 - 0.1 - 0.2 is a tiny negative,
    // so its sign survives rounding to 0.00.
    const Case cases[] = {
        {0, false, "₹", "₹0.00"},         {-5, false, "₹", "₹-5.00"},
        {12.5, false, "$", "$12.50"},     {0.125, false, "$", "$0.13"},
        {1234567.891, false, "€", "€1234567.89"},
        {0, true, "₹", "+₹0.00"},         {-50, true, "₹", "-₹50.00"},
        {50, true, "$", "+$50.00"},       {0.3 - 0.1 - 0.2, true, "₹", "-₹0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rq::views::formatAmount(c.amount, c.variance, QString::fromUtf8(c.symbol)), QString::fromUtf8(c.text))
            << c.amount;
}

TEST(AmountValue, NumbersTextAndEverythingElse)
{
    // Text yields its longest leading number: "100abc" gives 100, " 7" gives 7, and "1e" gives 1
    // because the exponent has no digits. Non-text, non-number values, unparsable text and the
    // overflowing "1e999" all give 0.
    const std::pair<Value, double> cases[] = {
        {Value(12.5), 12.5},    {Value(-5), -5},          {Value("100abc"), 100}, {Value(" 7"), 7},
        {Value("-3e2"), -300},  {Value(".5"), 0.5},       {Value("1e"), 1},       {Value("abc"), 0},
        {Value(""), 0},         {Value("-"), 0},          {Value("1e999"), 0},    {Value(), 0},
        {Value(nullptr), 0},    {Value(true), 0},         {Value::emptyObject(), 0},
    };
    for (const auto &[amount, expected] : cases)
        EXPECT_DOUBLE_EQ(rq::views::amountValue(amount), expected) << expected;
}

TEST(AmountFieldText, ShortestFormAsANumberFieldShowsIt)
{
    // Zero shows as an empty field. Digits are the shortest that read back exactly. Plain notation
    // runs from 1e-6 to just under 1e21, with exponent form outside that range. 9007199254740993
    // cannot be a double, so it is stored and shown as ...992.
    const std::pair<double, const char *> cases[] = {
        {0, ""},
        {12.5, "12.5"},
        {-42, "-42"},
        {100, "100"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-123456789.125, "-123456789.125"},
        {9007199254740993.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {-2.5e25, "-2.5e+25"},
        {1e308, "1e+308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.000001, "0.000001"},
        {-0.0000123, "-0.0000123"},
        {1e-7, "1e-7"},
        {-1.5e-10, "-1.5e-10"},
        {5e-324, "5e-324"},
    };
    for (const auto &[amount, text] : cases) {
        const QString shown = rq::views::amountFieldText(amount);
        EXPECT_EQ(shown, QString::fromLatin1(text)) << amount;
        // What the field shows reads back as the stored number.
        if (amount != 0) {
            // Zero is skipped because its empty text reads back as nothing.
            EXPECT_EQ(rq::views::leadingNumber(shown), amount) << text;
        }
    }
}

TEST(CurrencySymbol, FallsBackForMissingOrEmpty)
{
    // A missing, empty or non-text currency all fall back to "₹".
    EXPECT_EQ(rq::views::currencySymbol(Value::emptyObject()), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", ""}})), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", 5}})), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", "$"}})), QStringLiteral("$"));
}

TEST_F(BudgetViewTest, EmptyBudgetShowsZeroTotalsInGreen)
{
    // A null budget counts as an empty one.
    open(Value());
    EXPECT_TRUE(showsEmptyState());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("emptyHeading"))->text(), QStringLiteral("No expenses yet"));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹0.00"));
    EXPECT_EQ(actualTotal(), QStringLiteral("₹0.00"));
    // A zero variance is shown with "+" and in green.
    EXPECT_EQ(variance(), QStringLiteral("+₹0.00"));
    EXPECT_EQ(varianceColor(), green);
    EXPECT_EQ(varianceColor(), green);
}

TEST_F(BudgetViewTest, TotalsCountNegativeAndTextAmountsAndColourTheVariance)
{
    // Estimated: -5 + 100 ("100abc") + 0 (null) + 0 (missing) = 95. Actual: 0 + 0 ("abc") + 150 +
    // 0 = 150. The variance is estimated minus actual, 95 - 150 = -55, so it is red.
    open(Value::array({expense("1", -5, 0), expense("2", "100abc", "abc"), expense("3", Value(), 150),
                       Value::object({{"id", "4"}})}));
    EXPECT_FALSE(showsEmptyState());
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹95.00"));
    EXPECT_EQ(actualTotal(), QStringLiteral("₹150.00"));
    EXPECT_EQ(variance(), QStringLiteral("-₹55.00"));
    EXPECT_EQ(varianceColor(), red);
    EXPECT_EQ(varianceColor(), red);
    // A text amount shows its number and stays text until its field is edited.
    EXPECT_EQ(text(1, "estimated")->text(), QStringLiteral("100"));
    // The field shows 100, but the store keeps the original text.
    EXPECT_EQ(list().at(1)["estimated"], Value("100abc"));

    text(2, "actual")->selectAll();
    // Replacing row 2's actual with 95 makes the actual total 95 and the variance 0, so it shows
    // "+₹0.00" in green.
    QTest::keyClicks(text(2, "actual"), QStringLiteral("95"));
    EXPECT_EQ(variance(), QStringLiteral("+₹0.00"));
    EXPECT_EQ(varianceColor(), green);
}

TEST_F(BudgetViewTest, TinyNegativeVarianceIsRed)
{
    // 0.3 against 0.1 + 0.2 = 0.30000000000000004 gives a variance of about -5.6e-17. The colour
    // follows the sign of that raw value, not of the rounded text.
    open(Value::array({expense("1", 0.3, 0.1), expense("2", 0, 0.2)}));
    EXPECT_EQ(variance(), QStringLiteral("-₹0.00"));
    EXPECT_EQ(varianceColor(), red);
}

TEST_F(BudgetViewTest, TypingStoresEachKeystrokeAndAmountsAsNumbers)
{
    open(Value::emptyArray());
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_EQ(rowCount(), 1);
    const Value added = list().at(0);
    EXPECT_EQ(added["description"], Value("New Expense"));
    // A new expense takes the first category option.
    EXPECT_EQ(added["category"], Value("Pre-Production"));
    EXPECT_EQ(text(0, "estimated")->text(), QString());
    EXPECT_EQ(text(0, "estimated")->placeholderText(), QStringLiteral("0.00"));
    // Cleared so the next check shows that a single keystroke marks the project dirty again.
    store->setIsDirty(false);

    QLineEdit *estimated = text(0, "estimated");
    QTest::keyClick(estimated, Qt::Key_1);
    EXPECT_EQ(list().at(0)["estimated"], Value(1));
    EXPECT_TRUE(store->state().isDirty);
    QTest::keyClicks(estimated, QStringLiteral("2."));
    EXPECT_EQ(list().at(0)["estimated"], Value(12));
    // "12." is stored as 12, but the field keeps the typed text rather than reformatting it
    // mid-edit.
    EXPECT_EQ(estimated->text(), QStringLiteral("12.")); // the text being typed stays
    QTest::keyClick(estimated, Qt::Key_5);
    EXPECT_EQ(list().at(0)["estimated"], Value(12.5));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹12.50"));

    estimated->selectAll();
    QTest::keyClick(estimated, Qt::Key_Backspace);
    // An emptied field stores the number 0, not empty text.
    EXPECT_EQ(list().at(0)["estimated"], Value(0));
    EXPECT_EQ(estimated->text(), QString());
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹0.00"));

    QTest::keyClicks(text(0, "notes"), QStringLiteral("cash"));
    EXPECT_EQ(list().at(0)["notes"], Value("cash"));
    text(0, "description")->selectAll();
    QTest::keyClicks(text(0, "description"), QStringLiteral("Lens"));
    EXPECT_EQ(list().at(0)["description"], Value("Lens"));
}

TEST_F(BudgetViewTest, UnknownCategoryStaysUntilAnotherOptionIsPicked)
{
    // "Catering" is not one of the six options. The combo box shows the first option, while the
    // record keeps "Catering" and the extra "vendor" key.
    open(Value::array({Value::object({{"id", "1"}, {"category", "Catering"}, {"estimated", 1}, {"vendor", "kept"}})}));
    QComboBox *category = this->category(0);
    EXPECT_EQ(category->currentText(), QStringLiteral("Pre-Production"));
    EXPECT_EQ(category->count(), 6);

    // Picking the option already shown does not overwrite the unknown stored category.
    Q_EMIT category->activated(0); // the popup's pick of the option already shown
    EXPECT_EQ(list().at(0)["category"], Value("Catering"));
    // Key_Down moves to index 1, "Production", and stores it. The rest of the record, including
    // "vendor", is kept.
    QTest::keyClick(category, Qt::Key_Down);
    EXPECT_EQ(list().at(0)["category"], Value("Production"));
    EXPECT_EQ(list().at(0)["vendor"], Value("kept"));
}

TEST_F(BudgetViewTest, CurrencySettingChangesTheTotalsButNotTheHeadings)
{
    open(Value::array({expense("1", 100, 150)}), Value::object({{"currency", "$"}}));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("$100.00"));
    EXPECT_EQ(variance(), QStringLiteral("-$50.00"));
    store->setGlobalSettings(Value::object({{"currency", "€"}}));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("€100.00"));
    EXPECT_EQ(actualTotal(), QStringLiteral("€150.00"));
    EXPECT_EQ(variance(), QStringLiteral("-€50.00"));
    // An empty currency setting falls back to "₹".
    store->setGlobalSettings(Value::object({{"currency", ""}}));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹100.00"));

    QStringList headings;
    // The headings still show the "$" from when the view opened; a settings change updates only
    // the totals.
    for (QLabel *cell : view->findChild<QFrame *>(QStringLiteral("budgetHead"))->findChildren<QLabel *>())
        headings << cell->text();
    EXPECT_TRUE(headings.contains(QStringLiteral("ESTIMATED ($)")));
    EXPECT_TRUE(headings.contains(QStringLiteral("ACTUAL ($)")));
    EXPECT_EQ(list().at(0)["estimated"], Value(100));
}

TEST_F(BudgetViewTest, ColumnsKeepTheirProportions)
{
    open(Value::array({expense("1", 1, 2)}));
    const int category = this->category(0)->width();
    const int description = text(0, "description")->width();
    const int estimated = text(0, "estimated")->width();
    // Description is 1.5 times the category width and category 2 times the estimated width; notes
    // match estimated within a pixel.
    EXPECT_NEAR(double(description) / category, 1.5, 0.02);
    EXPECT_NEAR(double(category) / estimated, 2.0, 0.03);
    EXPECT_NEAR(text(0, "notes")->width(), estimated, 1);
}

TEST_F(BudgetViewTest, DeleteAsksAndRemovesOnlyOnYes)
{
    open(Value::array({expense("1", 1, 0), expense("2", 2, 0)}));
    store->setIsDirty(false);
    // The delete button is dimmed to 0.3 except while the pointer is over its row.
    EXPECT_DOUBLE_EQ(deleteButton(0)->opacity(), 0.3);
    rq::testing::pointerEnters(row(0));
    EXPECT_DOUBLE_EQ(deleteButton(0)->opacity(), 1.0);
    rq::testing::pointerLeaves(row(0));
    EXPECT_DOUBLE_EQ(deleteButton(0)->opacity(), 0.3);

    // With the answer "no", nothing is removed and the project stays clean.
    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this expense?")});
    EXPECT_EQ(list().size(), 2u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    // With "yes", the first record goes, leaving id "2", whose estimated value of 2 becomes the
    // total.
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list().at(0)["id"], Value("2"));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹2.00"));
}

TEST_F(BudgetViewTest, LargeAndSmallAmountsShowTheirShortForm)
{
    open(Value::array({expense("1", Value(1e308), Value(-2.5e-9))}));
    // Both values lie outside the plain-notation range, so they show in exponent form.
    EXPECT_EQ(text(0, "estimated")->text(), QStringLiteral("1e+308"));
    EXPECT_EQ(text(0, "actual")->text(), QStringLiteral("-2.5e-9"));
    // Typing the exponential form stores the number it reads as.
    QLineEdit *estimated = text(0, "estimated");
    estimated->selectAll();
    QTest::keyClicks(estimated, QStringLiteral("3e+21"));
    EXPECT_EQ(list().at(0)["estimated"], Value(3e21));
    // While focused, the field keeps the typed form and does not switch to the plain digits of
    // 3e21.
    EXPECT_EQ(estimated->text(), QStringLiteral("3e+21"));
}

// Nothing typed into an amount is dropped unseen: the field keeps every character while it is
// edited and stores the number they read as, a comma taken for the decimal point; once left,
// the field shows what it stored.
TEST_F(BudgetViewTest, TypedAmountsKeepEveryCharacterAndReadACommaAsThePoint)
{
    struct Case
    {
        const char *typed;
        double stored;
        const char *shownAfter;
    };
    const Case cases[] = {
        {"12,5", 12.5, "12.5"},
        {"-0,25", -0.25, "-0.25"},
        {"1e3", 1000, "1000"},
        {"7 apples", 7, "7"},
        {"abc", 0, ""},
    };
    open(Value::array({expense("1", 0, 0)}));
    // The field has to gain and lose focus for the shown-after step, and that needs an active
    // window.
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    QLineEdit *estimated = text(0, "estimated");
    for (const Case &c : cases) {
        // Focus is set again on each pass because the Tab at the end of the previous case moved it
        // away.
        estimated->setFocus(Qt::MouseFocusReason);
        estimated->selectAll();
        QTest::keyClicks(estimated, QString::fromLatin1(c.typed));
        EXPECT_EQ(estimated->text(), QString::fromLatin1(c.typed)) << c.typed;
        EXPECT_EQ(list().at(0)["estimated"], Value(c.stored)) << c.typed;
        QTest::keyClick(estimated, Qt::Key_Tab);
        ASSERT_FALSE(estimated->hasFocus());
        EXPECT_EQ(estimated->text(), QString::fromLatin1(c.shownAfter)) << c.typed;
    }
}

// Only the rows in sight are made; a row made as it scrolls into sight edits its own record, through
// the window as a person types, and shows the hover and delete look of the rows.
TEST_F(BudgetViewTest, LongBudgetMakesTheRowsInSightAndTheyEditTheirOwnRecords)
{
    open(expenses(2000));
    activate();
    EXPECT_EQ(rowCount(), 2000);
    EXPECT_LT(view->findChildren<QFrame *>(QStringLiteral("budgetRow")).size(), 40);
    // 0 + 1 + ... + 1999 = 1999000.
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹1999000.00"));

    QScrollBar *bar = page()->verticalScrollBar();
    // Row 0's height is used as the pitch for every row, so row 1500 is taken to start at 1500 *
    // pitch within the rows widget.
    const int pitch = row(0)->height();
    // Scrolls so that row 1500's top is 200 px below the top of the viewport. The point is mapped
    // into the scroll area's content widget because the scroll bar value is in those coordinates.
    bar->setValue(rows()->mapTo(page()->widget(), QPoint(0, 1500 * pitch)).y() - 200);
    ASSERT_TRUE(rq::testing::runUntilIdle());
    QWidget *shown = row(1500);
    ASSERT_TRUE(inSight(shown));
    EXPECT_LT(view->findChildren<QFrame *>(QStringLiteral("budgetRow")).size(), 40);
    EXPECT_EQ(text(1500, "description")->text(), QStringLiteral("Expense 1500"));
    EXPECT_EQ(text(1500, "estimated")->text(), QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(deleteButton(1500)->opacity(), 0.3);
    rq::testing::pointerEnters(shown);
    EXPECT_DOUBLE_EQ(deleteButton(1500)->opacity(), 1.0);
    rq::testing::pointerLeaves(shown);

    QLineEdit *description = text(1500, "description");
    // Clicks through the window at the field's centre, mapped to window coordinates, as a real
    // click would arrive.
    QTest::mouseClick(window(), Qt::LeftButton, {}, description->mapTo(view->window(), description->rect().center()));
    ASSERT_TRUE(description->hasFocus());
    QTest::keyClick(window(), Qt::Key_End);
    QTest::keyClick(window(), 'X');
    // End then "X" appends to row 1500's description, while row 1499's record is unchanged.
    EXPECT_EQ(list().at(1500)["description"], Value("Expense 1500X"));
    EXPECT_EQ(list().at(1499)["description"], Value("Expense 1499"));
    QTest::keyClick(window(), Qt::Key_Tab);
    // QLineEdit selects all its text when focused by Tab, so "7" replaces 1500. The total becomes
    // 1999000 - 1500 + 7 = 1997507.
    QTest::keyClick(window(), '7');
    EXPECT_EQ(list().at(1500)["estimated"], Value(7));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹1997507.00"));
}

// Tab goes through each row's six controls and on into the next row, made and brought into sight
// as it is reached; Shift+Tab goes back the same way; "Add Expense" leads into the first row.
TEST_F(BudgetViewTest, TabGoesThroughTheRowsInOrderBringingEachIntoSight)
{
    open(expenses(2000));
    activate();
    const char *const order[] = {"category", "description", "estimated", "actual", "notes", "budgetDelete"};
    auto focusedAs = [&](int index, const char *name) {
        return QApplication::focusWidget() == row(index)->findChild<QWidget *>(QLatin1String(name));
    };
    // Scrolls to the bottom first so row 0 is out of sight, and reaching it by Tab must bring it
    // back.
    page()->verticalScrollBar()->setValue(page()->verticalScrollBar()->maximum());
    addButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window(), Qt::Key_Tab);
    ASSERT_TRUE(focusedAs(0, "category"));
    EXPECT_TRUE(inSight(row(0)));
    // 16 rows times 6 controls is 96 Tabs, which leaves focus on row 16's category.
    for (int index = 0; index < 16; ++index) {
        for (const char *name : order) {
            ASSERT_TRUE(focusedAs(index, name)) << index << " " << name;
            EXPECT_TRUE(inSight(row(index))) << index;
            QTest::keyClick(window(), Qt::Key_Tab);
        }
    }
    ASSERT_TRUE(focusedAs(16, "category"));
    EXPECT_TRUE(inSight(row(16)));
    // The number of row frames stays bounded after walking through 16 rows.
    EXPECT_LT(view->findChildren<QFrame *>(QStringLiteral("budgetRow")).size(), 40);
    QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(focusedAs(15, "budgetDelete"));
    QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(focusedAs(15, "notes"));

    category(0)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab from the first row's first control leaves the table for "Add Expense".
    EXPECT_EQ(QApplication::focusWidget(), addButton());
}

// After Delete and Yes the focus goes to the delete button of the row that took the deleted one's
// place, of the row before when the last went, and to "Add Expense" once the table is empty.
TEST_F(BudgetViewTest, AfterADeleteTheFocusGoesToTheNextRowThePreviousOrTheAddButton)
{
    open(Value::array({expense("1", 1, 0), expense("2", 2, 0), expense("3", 3, 0)}));
    activate();
    auto deleteWithKeys = [&] {
        host.confirmAnswers.enqueue(true);
        // Space clicks the focused delete button, and the queued "yes" confirms it.
        QTest::keyClick(window(), Qt::Key_Space);
        ASSERT_TRUE(rq::testing::runUntilIdle());
    };
    deleteButton(1)->setFocus(Qt::OtherFocusReason);
    deleteWithKeys();
    ASSERT_EQ(list().size(), 2u);
    // Deleting the middle row focuses the row that moved into its place, whose estimated value
    // shows 3.
    EXPECT_EQ(QApplication::focusWidget(), deleteButton(1));
    EXPECT_EQ(text(1, "estimated")->text(), QStringLiteral("3"));
    deleteWithKeys();
    ASSERT_EQ(list().size(), 1u);
    // Deleting the last row focuses the delete button of the row before it.
    EXPECT_EQ(QApplication::focusWidget(), deleteButton(0));
    deleteWithKeys();
    EXPECT_EQ(list().size(), 0u);
    // Once the table is empty, focus goes to "Add Expense".
    EXPECT_EQ(QApplication::focusWidget(), addButton());
}

TEST_F(BudgetViewTest, ANewExpenseComesIntoSightAtTheEndOfALongTable)
{
    open(expenses(2000));
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_EQ(rowCount(), 2001);
    // The new row is at index 2000. Waits up to 5000 ms for it to be scrolled fully into sight;
    // the message below prints positions and sizes if it never is.
    const bool shown = FakeHost::waitUntil([&] { return inSight(row(2000)); }, 5000);
    QWidget *added = row(2000);
    EXPECT_TRUE(shown) << added->mapTo(page()->viewport(), QPoint(0, 0)).y() << " " << added->height() << " "
                       << page()->viewport()->height() << " " << page()->verticalScrollBar()->value() << " "
                       << page()->verticalScrollBar()->maximum() << " " << rows()->height() << " " << added->isVisible();
    EXPECT_EQ(text(2000, "description")->text(), QStringLiteral("New Expense"));
}

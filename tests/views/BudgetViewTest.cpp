#include "ui/views/BudgetView.h"

#include "tests/views/ProductionTestSupport.h"
#include "ui/theme/IconButton.h"
#include "ui/views/ProductionPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::testing::FakeHost;
using rq::views::BudgetView;

namespace {

const QColor green(0x10, 0xb9, 0x81);
const QColor red(0xef, 0x44, 0x44);

Value expense(const char *id, Value estimated, Value actual)
{
    return Value::object({{"id", id}, {"category", "Production"}, {"description", "Crew"},
                          {"estimated", estimated}, {"actual", actual}, {"notes", ""}});
}

class BudgetViewTest : public ::testing::Test
{
protected:
    void open(const Value &budget, const Value &settings = Value::emptyObject())
    {
        store = rq::testing::storeWithList("budget", budget, settings);
        view = std::make_unique<BudgetView>(*store);
        view->resize(1280, 800);
        view->show();
        rq::testing::settleEvents();
    }

    const Value &list() const { return store->state().projectData["budget"]; }
    QString estimatedTotal() const { return view->totalEstimatedLabel()->text(); }
    QString actualTotal() const { return view->totalActualLabel()->text(); }
    QString variance() const { return view->varianceLabel()->text(); }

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
            EXPECT_EQ(rq::views::leadingNumber(shown), amount) << text;
        }
    }
}

TEST(CurrencySymbol, FallsBackForMissingOrEmpty)
{
    EXPECT_EQ(rq::views::currencySymbol(Value::emptyObject()), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", ""}})), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", 5}})), QStringLiteral("₹"));
    EXPECT_EQ(rq::views::currencySymbol(Value::object({{"currency", "$"}})), QStringLiteral("$"));
}

TEST_F(BudgetViewTest, EmptyBudgetShowsZeroTotalsInGreen)
{
    open(Value());
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->emptyState()->headingText(), QStringLiteral("No expenses yet"));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹0.00"));
    EXPECT_EQ(actualTotal(), QStringLiteral("₹0.00"));
    EXPECT_EQ(variance(), QStringLiteral("+₹0.00"));
    EXPECT_EQ(view->varianceColor(), green);
    EXPECT_EQ(view->varianceLabel()->palette().color(QPalette::WindowText), green);
}

TEST_F(BudgetViewTest, TotalsCountNegativeAndTextAmountsAndColourTheVariance)
{
    open(Value::array({expense("1", -5, 0), expense("2", "100abc", "abc"), expense("3", Value(), 150),
                       Value::object({{"id", "4"}})}));
    EXPECT_FALSE(view->showsEmptyState());
    EXPECT_EQ(view->rowCount(), 4);
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹95.00"));
    EXPECT_EQ(actualTotal(), QStringLiteral("₹150.00"));
    EXPECT_EQ(variance(), QStringLiteral("-₹55.00"));
    EXPECT_EQ(view->varianceColor(), red);
    EXPECT_EQ(view->varianceLabel()->palette().color(QPalette::WindowText), red);
    // A text amount shows its number and stays text until its field is edited.
    EXPECT_EQ(view->estimatedField(1)->text(), QStringLiteral("100"));
    EXPECT_EQ(list().at(1)["estimated"], Value("100abc"));

    view->actualField(2)->selectAll();
    QTest::keyClicks(view->actualField(2), QStringLiteral("95"));
    EXPECT_EQ(variance(), QStringLiteral("+₹0.00"));
    EXPECT_EQ(view->varianceColor(), green);
}

TEST_F(BudgetViewTest, TinyNegativeVarianceIsRed)
{
    open(Value::array({expense("1", 0.3, 0.1), expense("2", 0, 0.2)}));
    EXPECT_EQ(variance(), QStringLiteral("-₹0.00"));
    EXPECT_EQ(view->varianceColor(), red);
}

TEST_F(BudgetViewTest, TypingStoresEachKeystrokeAndAmountsAsNumbers)
{
    open(Value::emptyArray());
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    ASSERT_EQ(view->rowCount(), 1);
    const Value added = list().at(0);
    EXPECT_EQ(added["description"], Value("New Expense"));
    EXPECT_EQ(added["category"], Value("Pre-Production"));
    EXPECT_EQ(view->estimatedField(0)->text(), QString());
    EXPECT_EQ(view->estimatedField(0)->placeholderText(), QStringLiteral("0.00"));
    store->setIsDirty(false);

    QLineEdit *estimated = view->estimatedField(0);
    QTest::keyClick(estimated, Qt::Key_1);
    EXPECT_EQ(list().at(0)["estimated"], Value(1));
    EXPECT_TRUE(store->state().isDirty);
    QTest::keyClicks(estimated, QStringLiteral("2."));
    EXPECT_EQ(list().at(0)["estimated"], Value(12));
    EXPECT_EQ(estimated->text(), QStringLiteral("12.")); // the text being typed stays
    QTest::keyClick(estimated, Qt::Key_5);
    EXPECT_EQ(list().at(0)["estimated"], Value(12.5));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹12.50"));

    estimated->selectAll();
    QTest::keyClick(estimated, Qt::Key_Backspace);
    EXPECT_EQ(list().at(0)["estimated"], Value(0));
    EXPECT_EQ(estimated->text(), QString());
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹0.00"));

    QTest::keyClicks(view->notesField(0), QStringLiteral("cash"));
    EXPECT_EQ(list().at(0)["notes"], Value("cash"));
    view->descriptionField(0)->selectAll();
    QTest::keyClicks(view->descriptionField(0), QStringLiteral("Lens"));
    EXPECT_EQ(list().at(0)["description"], Value("Lens"));
}

TEST_F(BudgetViewTest, UnknownCategoryStaysUntilAnotherOptionIsPicked)
{
    open(Value::array({Value::object({{"id", "1"}, {"category", "Catering"}, {"estimated", 1}, {"vendor", "kept"}})}));
    QComboBox *category = view->categoryField(0);
    EXPECT_EQ(category->currentText(), QStringLiteral("Pre-Production"));
    EXPECT_EQ(category->count(), 6);

    Q_EMIT category->activated(0); // the popup's pick of the option already shown
    EXPECT_EQ(list().at(0)["category"], Value("Catering"));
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
    store->setGlobalSettings(Value::object({{"currency", ""}}));
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹100.00"));

    QStringList headings;
    for (QLabel *cell : view->headingRow()->findChildren<QLabel *>())
        headings << cell->text();
    EXPECT_TRUE(headings.contains(QStringLiteral("ESTIMATED ($)")));
    EXPECT_TRUE(headings.contains(QStringLiteral("ACTUAL ($)")));
    EXPECT_EQ(list().at(0)["estimated"], Value(100));
}

TEST_F(BudgetViewTest, ColumnsKeepTheirProportions)
{
    open(Value::array({expense("1", 1, 2)}));
    const int category = view->categoryField(0)->width();
    const int description = view->descriptionField(0)->width();
    const int estimated = view->estimatedField(0)->width();
    EXPECT_NEAR(double(description) / category, 1.5, 0.02);
    EXPECT_NEAR(double(category) / estimated, 2.0, 0.03);
    EXPECT_NEAR(view->notesField(0)->width(), estimated, 1);
}

TEST_F(BudgetViewTest, DeleteAsksAndRemovesOnlyOnYes)
{
    open(Value::array({expense("1", 1, 0), expense("2", 2, 0)}));
    store->setIsDirty(false);
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->opacity(), 0.3);
    rq::testing::pointerEnters(view->row(0));
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->opacity(), 1.0);
    rq::testing::pointerLeaves(view->row(0));
    EXPECT_DOUBLE_EQ(view->deleteButton(0)->opacity(), 0.3);

    host.confirmAnswers.enqueue(false);
    QTest::mouseClick(view->deleteButton(0), Qt::LeftButton);
    rq::testing::settleEvents();
    EXPECT_EQ(host.confirmQuestions, QStringList{QStringLiteral("Delete this expense?")});
    EXPECT_EQ(list().size(), 2u);
    EXPECT_FALSE(store->state().isDirty);

    host.confirmAnswers.enqueue(true);
    QTest::mouseClick(view->deleteButton(0), Qt::LeftButton);
    rq::testing::settleEvents();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list().at(0)["id"], Value("2"));
    EXPECT_EQ(view->rowCount(), 1);
    EXPECT_EQ(estimatedTotal(), QStringLiteral("₹2.00"));
}

TEST_F(BudgetViewTest, LargeAndSmallAmountsShowTheirShortForm)
{
    open(Value::array({expense("1", Value(1e308), Value(-2.5e-9))}));
    EXPECT_EQ(view->estimatedField(0)->text(), QStringLiteral("1e+308"));
    EXPECT_EQ(view->actualField(0)->text(), QStringLiteral("-2.5e-9"));
    // Typing the exponential form stores the number it reads as.
    QLineEdit *estimated = view->estimatedField(0);
    estimated->selectAll();
    QTest::keyClicks(estimated, QStringLiteral("3e+21"));
    EXPECT_EQ(list().at(0)["estimated"], Value(3e21));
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
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    QLineEdit *estimated = view->estimatedField(0);
    for (const Case &c : cases) {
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

#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;

namespace rq::store {
class AppStore;
}

namespace rq::views {

class EmptyStateBox;
class ProductionPage;
class RowsInSight;

namespace Internal {
class BudgetRow;
}

struct BudgetTotals
{
    double estimated = 0;
    double actual = 0;
    double variance = 0; // estimated - actual
};

// The sums of `estimated` and `actual` over the expenses in list order, each read with
// amountValue; and what remains of the estimate.
BudgetTotals budgetTotals(const core::Value &expenses);

// A total as the symbol and the amount with two decimals ("₹-5.00"); the variance as its sign
// ("+" for zero or more), the symbol and the absolute amount ("-₹50.00").
QString formatAmount(double amount, bool isVariance, const QString &symbol);

// The decimal number at the start of a text (sign, digits with a fraction, exponent); 0 when the
// text starts with no number or the number is too large to hold.
double leadingNumber(QStringView text);
// The amount a typed field text stands for: its leading number, a comma read as the decimal point.
double amountFromField(QStringView text);
// An amount as stored: a number counts itself, a text its leading number, anything else 0.
double amountValue(const core::Value &amount);
// An amount as its field shows it: empty for 0, otherwise the number's shortest text as a
// number field writes it ("12.5", "1e+308", "1e-7").
QString amountFieldText(double amount);

// The budget's currency symbol: the settings' `currency` when it is a non-empty text, else "₹".
QString currencySymbol(const core::Value &globalSettings);

// The budget: three total cards over the table of expenses, whose rows exist only in sight.
class BudgetView : public QWidget
{
    Q_OBJECT

public:
    explicit BudgetView(store::AppStore &store, QWidget *parent = nullptr);
    ~BudgetView() override;

    void addExpense();
    void updateExpense(const QString &id, const core::Value &changes);
    // Asks first; removes the expense only on yes.
    QCoro::Task<> deleteExpense(QString id);

private:
    QHBoxLayout *buildTotals(QWidget *column);
    QFrame *buildTable(QWidget *column);
    Internal::BudgetRow *makeRow();
    void showList(const core::Value &list);
    void refreshTotals();

    // The five proportional columns' least widths, measured once the style sheet is in force.
    std::array<int, 5> measureColumnMinimums() const;

    store::AppStore &m_store;
    ListSlice m_list;
    std::array<int, 5> m_columnMinimums{};
    std::vector<QLabel *> m_headCells;
    ProductionPage *m_page = nullptr;
    QLabel *m_totalEstimated = nullptr;
    QLabel *m_totalActual = nullptr;
    QLabel *m_variance = nullptr;
    bool m_negativeShown = false;
    EmptyStateBox *m_empty = nullptr;
    QFrame *m_table = nullptr;
    QWidget *m_head = nullptr;
    RowsInSight *m_rows = nullptr;
};

} // namespace rq::views

#include "ui/views/BudgetView.h"

#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/views/FittedLabel.h"
#include "ui/views/ListEdits.h"
#include "ui/views/OneLineField.h"
#include "ui/views/ProductionPage.h"
#include "ui/views/RowsInSight.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <functional>

namespace rq::views {

namespace {

const QColor negativeColor = theme::dangerColor();
// The delete button's place among a row's Tab stops.
constexpr int deleteStop = 5;

// The cells of the heading row and of every expense row: 2 : 3 : 1 : 1 : 1 and a fixed 40 px.
void addCells(QHBoxLayout *layout, std::initializer_list<QWidget *> cells)
{
    static const int stretches[] = {2, 3, 1, 1, 1};
    int i = 0;
    for (QWidget *cell : cells) {
        if (i < 5) {
            // Ignored: the columns follow their proportions whatever the cells would like.
            cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
            layout->addWidget(cell, stretches[i]);
        } else {
            cell->setFixedWidth(40);
            layout->addWidget(cell, 0);
        }
        ++i;
    }
}

// The narrowest each of the five proportional columns may get: beyond that the table keeps its
// width and the page scrolls sideways, so headings, categories and amounts stay readable.
void setColumnMinimums(std::initializer_list<QWidget *> cells, const std::array<int, 5> &minimums)
{
    std::size_t i = 0;
    for (QWidget *cell : cells) {
        if (i < minimums.size())
            cell->setMinimumWidth(minimums[i]);
        ++i;
    }
}

// The widest word of a heading, which a narrow column breaks its heading at.
int widestWord(const QLabel *heading)
{
    const QFontMetrics metrics(heading->font());
    int widest = 0;
    for (const QString &word : heading->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest + heading->contentsMargins().left() + heading->contentsMargins().right();
}


} // namespace

namespace Internal {

// One expense: its five fields and the delete button, which shows fully while the pointer is over
// the row.
class BudgetRow : public QFrame
{
public:
    std::function<void(const char *field, const core::Value &value)> onEdit;
    std::function<void()> onDelete;

    explicit BudgetRow(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("budgetRow"));
        setProperty("class", QStringLiteral("budget-row"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(24, 12, 24, 12);
        layout->setSpacing(16);

        category = new QComboBox(this);
        category->setObjectName(QStringLiteral("category"));
        category->addItems(project::expenseCategories());
        description = new QLineEdit(this);
        description->setObjectName(QStringLiteral("description"));
        description->setPlaceholderText(QStringLiteral("Expense description"));
        showStartWhenIdle(description);
        estimated = amountField(QStringLiteral("estimated"));
        actual = amountField(QStringLiteral("actual"));
        notes = new QLineEdit(this);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setPlaceholderText(QStringLiteral("Notes..."));
        showStartWhenIdle(notes);
        remove = new theme::IconButton(QStringLiteral("trash-2"), 16,
                theme::IconButtonOptions::painted(negativeColor.name(), QSize(32, 32)), this);
        remove->setObjectName(QStringLiteral("budgetDelete"));
        remove->setProperty("class", QStringLiteral("budget-delete-btn"));
        remove->setToolTip(QStringLiteral("Delete expense"));
        remove->setOpacity(0.3);
        auto *removeCell = new QWidget(this);
        auto *removeLayout = new QHBoxLayout(removeCell);
        removeLayout->setContentsMargins(0, 0, 0, 0);
        removeLayout->addWidget(remove, 0, Qt::AlignCenter);
        addCells(layout, {category, description, estimated, actual, notes, removeCell});

        connect(category, &QComboBox::activated, this, [this](int index) {
            // Only a pick other than the option shown changes the record, so a category this
            // program does not know stays until the user really chooses.
            if (index != m_shownCategory && onEdit)
                onEdit("category", core::Value(category->itemText(index)));
        });
        connect(description, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onEdit)
                onEdit("description", core::Value(text));
        });
        connect(estimated, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onEdit)
                onEdit("estimated", core::Value(amountFromField(text)));
        });
        connect(actual, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onEdit)
                onEdit("actual", core::Value(amountFromField(text)));
        });
        connect(notes, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onEdit)
                onEdit("notes", core::Value(text));
        });
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (onDelete)
                onDelete();
        });
    }

    void display(const core::Value &expense)
    {
        // A row bound anew keeps the hover look of where it stands now.
        remove->setOpacity(underMouse() ? 1.0 : 0.3);
        if (expense.isSameAs(m_shown) && m_shown.isObject())
            return;
        m_shown = expense;
        const int known = int(project::expenseCategories().indexOf(expense["category"].toQString()));
        m_shownCategory = known < 0 ? 0 : known;
        if (category->currentIndex() != m_shownCategory)
            category->setCurrentIndex(m_shownCategory);
        showFieldText(description, expense["description"].toQString());
        showAmount(estimated, amountValue(expense["estimated"]));
        showAmount(actual, amountValue(expense["actual"]));
        showFieldText(notes, expense["notes"].toQString());
    }

    // The controls Tab reaches, in reading order.
    std::vector<QWidget *> tabStops() const { return {category, description, estimated, actual, notes, remove}; }

    QComboBox *category;
    QLineEdit *description;
    QLineEdit *estimated;
    QLineEdit *actual;
    QLineEdit *notes;
    theme::IconButton *remove;

protected:
    void enterEvent(QEnterEvent *event) override
    {
        remove->setOpacity(1.0);
        QFrame::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        remove->setOpacity(0.3);
        QFrame::leaveEvent(event);
    }

private:
    // Every character typed stays in the field while it is edited, so nothing typed is lost
    // unseen; once the user leaves it, the field shows the number it stored.
    QLineEdit *amountField(const QString &name)
    {
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(QStringLiteral("0.00"));
        showStartWhenIdle(field);
        connect(field, &QLineEdit::editingFinished, field, [field] {
            showFieldText(field, amountFieldText(amountFromField(field->text())));
        });
        return field;
    }

    // The text being typed stays while it still reads as the stored amount ("12." while 12 is
    // stored, "" or "-" while 0 is).
    static void showAmount(QLineEdit *field, double amount)
    {
        if (amountFromField(field->text()) == amount)
            return;
        showFieldText(field, amountFieldText(amount));
    }

    core::Value m_shown;
    int m_shownCategory = 0;
};

} // namespace Internal

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9')
            ++i;
        digits += i - fractionStart;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype exponentStart = j;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9')
            ++j;
        if (j > exponentStart)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double amountFromField(QStringView text)
{
    // A comma typed as the decimal separator stands for the point: "12,5" is twelve and a half.
    QString read = text.toString();
    read.replace(QLatin1Char(','), QLatin1Char('.'));
    return leadingNumber(read);
}

double amountValue(const core::Value &amount)
{
    if (amount.isNumber())
        return std::isfinite(amount.toNumber()) ? amount.toNumber() : 0;
    if (amount.isString())
        return leadingNumber(amount.toQString());
    return 0;
}

QString amountFieldText(double amount)
{
    if (amount == 0 || !std::isfinite(amount))
        return {};
    // The shortest digits that read back, placed as a number field shows a number: plain
    // decimals while the decimal exponent lies in [-7, 21), otherwise "d.ddde+n" / "de-n".
    char scientific[40];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(amount),
                                    std::chars_format::scientific).ptr;
    const char *e = std::find(static_cast<const char *>(scientific), end, 'e');
    std::string digits;
    for (const char *p = scientific; p < e; ++p) {
        if (*p != '.')
            digits += *p;
    }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    const int k = int(digits.size());
    const int n = exponent + 1; // the value is 0.digits times ten to the n
    std::string text = amount < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(std::size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, std::size_t(n)) + '.' + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1);
        if (k > 1)
            text += '.' + digits.substr(1);
        text += n - 1 < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(n - 1));
    }
    return QString::fromStdString(text);
}

BudgetTotals budgetTotals(const core::Value &expenses)
{
    BudgetTotals totals;
    for (const core::Value &expense : expenses.items()) {
        totals.estimated += amountValue(expense["estimated"]);
        totals.actual += amountValue(expense["actual"]);
    }
    totals.variance = totals.estimated - totals.actual;
    return totals;
}

QString formatAmount(double amount, bool isVariance, const QString &symbol)
{
    if (!isVariance)
        return symbol + QString::number(amount, 'f', 2);
    return (amount >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + symbol + QString::number(std::fabs(amount), 'f', 2);
}

QString currencySymbol(const core::Value &globalSettings)
{
    const core::Value &currency = globalSettings["currency"];
    if (currency.isString() && !currency.toStdString().empty())
        return currency.toQString();
    return QStringLiteral("₹");
}

BudgetView::BudgetView(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(store, "budget")
{
    setObjectName(QStringLiteral("BudgetView"));
    m_page = new ProductionPage(QStringLiteral("Budget Tracker"),
                                QStringLiteral("Manage estimated and actual production expenses."),
                                QStringLiteral(" Add Expense"), 1200, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    QWidget *column = m_page->column();
    m_page->body()->addLayout(buildTotals(column));
    m_page->body()->addSpacing(40);
    m_empty = new EmptyStateBox(QStringLiteral("dollar-sign"), QStringLiteral("No expenses yet"),
                                QStringLiteral("Add an expense to start tracking your film's budget."), 300, column);
    m_page->body()->addWidget(m_empty);
    m_page->body()->addWidget(buildTable(column));

    m_columnMinimums = measureColumnMinimums();
    setColumnMinimums({m_headCells[0], m_headCells[1], m_headCells[2], m_headCells[3], m_headCells[4]},
                      m_columnMinimums);
    QPushButton *add = m_page->actionButton();
    m_rows->setNeighbours(add, nullptr, add);

    connect(add, &QPushButton::clicked, this, [this] { addExpense(); });
    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData["budget"]; },
        [this](const core::Value &list) { showList(list); });
    m_store.subscribe(
        this, [](const store::AppState &state) { return currencySymbol(state.globalSettings); },
        [this](const QString &) { refreshTotals(); });
    showList(m_list.records());
}

BudgetView::~BudgetView() = default;

// The three cards of totals side by side.
QHBoxLayout *BudgetView::buildTotals(QWidget *column)
{
    auto *totals = new QHBoxLayout;
    totals->setSpacing(24);
    auto makeCard = [&](const QString &label, const QString &name, QLabel *&value) {
        auto *card = new QFrame(column);
        card->setObjectName(QStringLiteral("totalCard"));
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(24, 24, 24, 24);
        cardLayout->setSpacing(8);
        auto *title = new QLabel(label, card);
        title->setObjectName(QStringLiteral("totalLabel"));
        title->setWordWrap(true);
        // A total is read whole: a long one is drawn smaller, never cut. The currency symbol is
        // the user's text, shown as it is typed.
        value = new FittedLabel(12, card);
        value->setObjectName(name);
        value->setProperty("class", QStringLiteral("total-value"));
        value->setTextFormat(Qt::PlainText);
        cardLayout->addWidget(title);
        cardLayout->addWidget(value);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        card->setSizePolicy(policy);
        totals->addWidget(card, 1);
    };
    makeCard(QStringLiteral("Total Estimated"), QStringLiteral("totalEstimated"), m_totalEstimated);
    makeCard(QStringLiteral("Total Actual"), QStringLiteral("totalActual"), m_totalActual);
    makeCard(QStringLiteral("Remaining / Variance"), QStringLiteral("totalVariance"), m_variance);
    m_variance->setProperty("tone", QStringLiteral("positive"));
    return totals;
}

// The table: its head of column names over the rows.
QFrame *BudgetView::buildTable(QWidget *column)
{
    m_table = new QFrame(column);
    m_table->setObjectName(QStringLiteral("budgetTable"));
    auto *tableLayout = new QVBoxLayout(m_table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    auto *head = new QFrame(m_table);
    head->setObjectName(QStringLiteral("budgetHead"));
    m_head = head;
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(23, 16, 23, 16);
    headLayout->setSpacing(16);
    auto headCell = [this, head](const QString &text) {
        auto *cell = new QLabel(text.toUpper(), head);
        m_headCells.push_back(cell);
        cell->setObjectName(QStringLiteral("budgetHeadCell"));
        // A narrow column breaks its heading over two lines rather than cutting it.
        cell->setWordWrap(true);
        return cell;
    };
    addCells(headLayout, {headCell(QStringLiteral("Category")), headCell(QStringLiteral("Description")),
                          headCell(QStringLiteral("Estimated ($)")), headCell(QStringLiteral("Actual ($)")),
                          headCell(QStringLiteral("Notes")), headCell(QString())});
    tableLayout->addWidget(head);
    m_rows = new RowsInSight([this] { return makeRow(); },
                             [](QWidget *row, const core::Value &expense, std::size_t) {
                                 static_cast<Internal::BudgetRow *>(row)->display(expense);
                             },
                             [](QWidget *row) { return static_cast<Internal::BudgetRow *>(row)->tabStops(); },
                             m_table);
    m_rows->setObjectName(QStringLiteral("budgetRows"));
    tableLayout->addWidget(m_rows);
    return m_table;
}

void BudgetView::addExpense()
{
    m_list.appendNew(project::newExpense);
    if (m_rows->count() > 0)
        m_rows->revealSoon(m_rows->count() - 1);
}

void BudgetView::updateExpense(const QString &id, const core::Value &changes)
{
    m_list.change(id, changes);
}

QCoro::Task<> BudgetView::deleteExpense(QString id)
{
    QPointer<BudgetView> self(this);
    const long index = indexOfRecord(m_list.records(), id);
    QWidget *row = index < 0 ? nullptr : m_rows->rowAt(std::size_t(index));
    co_await removeOnYes(m_list, this, QStringLiteral("Delete this expense?"), id);
    if (!self || index < 0 || indexOfRecord(self->m_list.records(), id) >= 0)
        co_return;
    // The focus stays where the keyboard left it: on the delete button of the row that takes the
    // deleted one's place, or of the row before it, or on the add button once the table is empty.
    QWidget *focus = self->window()->focusWidget();
    if (!focus || focus == row || (row && row->isAncestorOf(focus)) || !self->isAncestorOf(focus))
        self->m_rows->focusAfterRemoval(std::size_t(index), deleteStop);
}

std::array<int, 5> BudgetView::measureColumnMinimums() const
{
    // A row that is never shown, polished by the view's style sheet, tells the fields' sizes.
    Internal::BudgetRow probe(m_table);
    probe.ensurePolished();
    const QFontMetrics amountMetrics(probe.estimated->font());
    const QMargins amountMargins = probe.estimated->textMargins();
    // Ten digits of an amount, inside the field's 8 px padding on each side and its frame.
    const int amount = amountMetrics.horizontalAdvance(QStringLiteral("0000000.00")) + 2 * 8 + 4
                     + amountMargins.left() + amountMargins.right();
    std::array<int, 5> minimums = {probe.category->minimumSizeHint().width(), 96, amount, amount, 64};
    for (std::size_t i = 0; i < minimums.size(); ++i) {
        m_headCells[i]->ensurePolished();
        minimums[i] = std::max(minimums[i], widestWord(m_headCells[i]));
    }
    return minimums;
}

Internal::BudgetRow *BudgetView::makeRow()
{
    auto *row = new Internal::BudgetRow(m_rows);
    setColumnMinimums({row->category, row->description, row->estimated, row->actual, row->notes}, m_columnMinimums);
    // A row shows whichever record is at its place when it is used.
    row->onEdit = [this, row](const char *field, const core::Value &value) {
        if (const auto index = m_rows->indexOf(row))
            if (const auto id = m_rows->idAt(*index))
                updateExpense(*id, fieldChange(field, value));
    };
    row->onDelete = [this, row] {
        if (const auto index = m_rows->indexOf(row))
            if (const auto id = m_rows->idAt(*index))
                deleteExpense(*id);
    };
    return row;
}

void BudgetView::showList(const core::Value &list)
{
    const bool empty = list.items().empty();
    m_empty->setVisible(empty);
    m_table->setVisible(!empty);
    m_rows->setList(list);
    refreshTotals();
}

void BudgetView::refreshTotals()
{
    const QString symbol = currencySymbol(m_store.state().globalSettings);
    const BudgetTotals totals = budgetTotals(m_list.records());
    auto show = [](QLabel *label, const QString &text) {
        if (label->text() != text)
            label->setText(text);
    };
    show(m_totalEstimated, formatAmount(totals.estimated, false, symbol));
    show(m_totalActual, formatAmount(totals.actual, false, symbol));
    show(m_variance, formatAmount(totals.variance, true, symbol));
    const bool negative = !(totals.variance >= 0);
    if (negative != m_negativeShown) {
        m_negativeShown = negative;
        m_variance->setProperty("tone", negative ? QStringLiteral("negative") : QStringLiteral("positive"));
        m_variance->style()->unpolish(m_variance);
        m_variance->style()->polish(m_variance);
    }
}

} // namespace rq::views

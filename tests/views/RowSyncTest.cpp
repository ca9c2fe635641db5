#include "ui/views/RowSync.h"

#include "tests/views/ViewTestSupport.h"
#include "ui/views/ListEdits.h"
#include "ui/views/OneLineField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using rq::core::Value;
using rq::views::ListSlice;
using rq::views::RowSync;

namespace {

Value task(const char *id, const char *text)
{
    return Value::object({{"id", id}, {"text", text}});
}

class TestRow : public QWidget
{
public:
    explicit TestRow(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        text = new QLineEdit(this);
        remove = new QPushButton(QStringLiteral("x"), this);
        layout->addWidget(text);
        layout->addWidget(remove);
    }
    QLineEdit *text;
    QPushButton *remove;
};

// A page like the views': a box of rows followed by an add button. Each row
// shows a record's text, and its button removes that record through the store.
class RowSyncTest : public ::testing::Test
{
protected:
    void open(const Value &tasks)
    {
        store = rq::testing::makeStore(Value::object({{"tasks", tasks}}));
        slice = std::make_unique<ListSlice>(*store, "tasks");
        page = std::make_unique<QWidget>();
        auto *pageLayout = new QVBoxLayout(page.get());
        rowsBox = new QWidget(page.get());
        pageLayout->addWidget(rowsBox);
        layout = new QVBoxLayout(rowsBox);
        add = new QPushButton(QStringLiteral("Add"), rowsBox);
        layout->addWidget(add);
        rows = std::make_unique<RowSync<TestRow>>(
            layout,
            [this](std::size_t index) {
                auto *row = new TestRow(rowsBox);
                QObject::connect(row->remove, &QPushButton::clicked, [this, index] {
                    if (const auto id = rows->idAt(index))
                        slice->remove(*id);
                });
                return row;
            },
            [this](TestRow &row, const Value &record, std::size_t) {
                ++shown;
                rq::views::showFieldText(row.text, record["text"].toQString());
            });
        store->subscribe(
            page.get(), [](const rq::store::AppState &state) { return state.projectData["tasks"]; },
            [this](const Value &list) { rows->sync(list); });
        rows->sync(slice->records());
        page->resize(400, 400);
        page->show();
    }

    QStringList texts() const
    {
        QStringList all;
        for (TestRow *row : rows->rows())
            all << row->text->text();
        return all;
    }
    // The layout holds the rows in order, then the add button, and nothing else.
    bool layoutHoldsRowsThenAdd() const
    {
        if (layout->count() != int(rows->size()) + 1)
            return false;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (layout->itemAt(int(i))->widget() != rows->at(i))
                return false;
        }
        return layout->itemAt(int(rows->size()))->widget() == add;
    }

    std::unique_ptr<rq::store::AppStore> store;
    std::unique_ptr<ListSlice> slice;
    std::unique_ptr<QWidget> page;
    QWidget *rowsBox = nullptr;
    QVBoxLayout *layout = nullptr;
    QPushButton *add = nullptr;
    std::unique_ptr<RowSync<TestRow>> rows;
    int shown = 0;
};

} // namespace

TEST_F(RowSyncTest, RowsFollowTheRecordsByPlaceAheadOfWhatComesAfterThem)
{
    open(Value::array({task("a", "A"), task("b", "B")}));
    EXPECT_EQ(texts(), (QStringList{"A", "B"}));
    EXPECT_TRUE(layoutHoldsRowsThenAdd());
    QWidget *first = rows->at(0);
    QWidget *second = rows->at(1);

    slice->appendNew([](const QString &id) { return Value::object({{"id", id}, {"text", "C"}}); });
    EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(layoutHoldsRowsThenAdd());
    EXPECT_EQ(rows->at(0), first);
    EXPECT_EQ(rows->at(1), second);

    slice->change(QStringLiteral("b"), Value::object({{"text", "Bee"}}));
    EXPECT_EQ(texts(), (QStringList{"A", "Bee", "C"}));
    EXPECT_EQ(rows->at(1), second);

    // Rows keep their places: removing the first record leaves the first row showing the next
    // one, and its handlers act on that record from now on.
    QPointer<QWidget> last = rows->at(2);
    slice->remove(QStringLiteral("a"));
    EXPECT_EQ(texts(), (QStringList{"Bee", "C"}));
    EXPECT_EQ(rows->at(0), first);
    EXPECT_EQ(rows->idAt(0), QStringLiteral("b"));
    EXPECT_EQ(rows->idAt(2), std::nullopt);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isHidden());
    EXPECT_TRUE(layoutHoldsRowsThenAdd());

    QTest::mouseClick(rows->at(0)->remove, Qt::LeftButton);
    QTest::mouseClick(rows->at(0)->remove, Qt::LeftButton);
    EXPECT_EQ(store->state().projectData["tasks"].size(), 0u);
    EXPECT_EQ(rows->size(), 0u);

    // New rows made while the old ones still wait for deletion go in ahead of the add button.
    slice->appendNew([](const QString &id) { return Value::object({{"id", id}, {"text", "D"}}); });
    EXPECT_EQ(texts(), QStringList{"D"});
    EXPECT_TRUE(layoutHoldsRowsThenAdd());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
}

// Deleting the row inside the click would pull the button from under its own signal.
TEST_F(RowSyncTest, ARowWhoseOwnButtonRemovesItsRecordOutlivesTheClick)
{
    open(Value::array({task("a", "A"), task("b", "B"), task("c", "C")}));
    QPointer<QWidget> clickedRow = rows->at(2);
    QPointer<QPushButton> button = rows->at(2)->remove;
    bool aliveAfterTheClick = false;
    // Connected after the row's own handler, so it runs once that handler is done.
    QObject::connect(button, &QPushButton::clicked, [&] { aliveAfterTheClick = !clickedRow.isNull(); });
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_TRUE(aliveAfterTheClick);
    EXPECT_EQ(texts(), (QStringList{"A", "B"}));
    ASSERT_TRUE(clickedRow);
    EXPECT_FALSE(clickedRow->isVisible());
    EXPECT_TRUE(layoutHoldsRowsThenAdd());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clickedRow.isNull());
}

TEST_F(RowSyncTest, TheListShownAlreadyIsNotShownAgain)
{
    const Value list = Value::array({task("a", "A")});
    open(list);
    const int before = shown;
    EXPECT_FALSE(rows->sync(store->state().projectData["tasks"]));
    EXPECT_EQ(shown, before);
    // An equal list that is another value is shown; the rows stay.
    QWidget *row = rows->at(0);
    EXPECT_TRUE(rows->sync(Value::array({task("a", "A")})));
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(rows->at(0), row);
}

TEST(ShowFieldText, ShowsTheStartOfANewTextAndLeavesTheSameTextAlone)
{
    QLineEdit field;
    field.resize(60, 24);
    const QString text = QStringLiteral("Confirm the harbour permit with the port office");
    rq::views::showFieldText(&field, text);
    EXPECT_EQ(field.text(), text);
    EXPECT_EQ(field.cursorPosition(), 0);
    field.setCursorPosition(7);
    rq::views::showFieldText(&field, text);
    EXPECT_EQ(field.cursorPosition(), 7);
}

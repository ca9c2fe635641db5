// Every drop-down of the views shows its arrow, as a browser draws a select, in both themes.
#include "tests/views/ViewTestSupport.h"
#include "ui/core/Json.h"
#include "ui/project/ProjectRecord.h"
#include "ui/shell/Theme.h"
#include "ui/theme/FixedColors.h"
#include "ui/views/BudgetView.h"
#include "ui/views/LocationsView.h"
#include "ui/views/PropsView.h"
#include "ui/views/RowsInSight.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

using rq::core::Value;

namespace {

// Pixels in the right end of a drop-down, inside its edge, drawn in the arrow's grey.
int arrowPixels(QComboBox *box)
{
    // grab renders the box as the current theme paints it, so the count follows what is actually
    // drawn and not any style setting.
    const QImage image = box->grab().toImage();
    const QColor arrow = rq::theme::arrowGreyColor();
    int count = 0;
    // A 2-pixel margin on every side and the strip from width - 24 to width - 2 keep the scan off
    // the box's border. For a box 200 pixels wide, columns 176 to 197 are scanned.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = image.width() - 24; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when its summed channel distance to the arrow grey is below 24.
            // Differences of 10, 5 and 8 make 23 and are counted. The comparison adds 0 or 1.
            count += std::abs(c.red() - arrow.red()) + std::abs(c.green() - arrow.green()) + std::abs(c.blue() - arrow.blue()) < 24;
        }
    }
    return count;
}

class DropDownArrowTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Each instance runs under the theme its parameter names. TearDown puts light back so later
    // tests in the process start from the same theme.
    void SetUp() override { rq::shell::applyTheme(QString::fromLatin1(GetParam())); }
    void TearDown() override { rq::shell::applyTheme(QStringLiteral("light")); }

    template<typename View>
    void expectArrow(View &view, QComboBox *box, const char *what)
    {
        view.resize(1000, 700);
        view.show();
        // The view has to be laid out and painted before the box is inspected. A false result from
        // runUntilIdle stops the test here.
        ASSERT_TRUE(rq::testing::runUntilIdle());
        ASSERT_NE(box, nullptr) << what;
        ASSERT_TRUE(box->isVisible()) << what;
        // Twelve or more grey pixels are taken to mean an arrow is drawn. The what text names the
        // drop-down in any failure.
        EXPECT_GE(arrowPixels(box), 12) << what;
    }
};

} // namespace

// Each TEST_P of this suite runs twice, first with "light" and then with "dark".
INSTANTIATE_TEST_SUITE_P(BothThemes, DropDownArrowTest, ::testing::Values("light", "dark"));

TEST_P(DropDownArrowTest, LocationTypePropCategoryAndBudgetCategoryShowTheirArrow)
{
    const Value project = rq::project::defaultProjectData()
                              .with("locations", rq::core::parseJson(R"([{"id":"l1","name":"Pier","type":"INT"}])"))
                              .with("props", rq::core::parseJson(R"([{"id":"p1","name":"Lamp","category":"Prop"}])"))
                              .with("budget", rq::core::parseJson(R"([{"id":"b1","category":"Production","estimated":1}])"));
    auto store = rq::testing::makeStore(project);
    {
        rq::views::LocationsView locations(*store);
        locations.select(QStringLiteral("l1"));
        expectArrow(locations, qobject_cast<QComboBox *>(rq::testing::fieldLabelled(&locations, QStringLiteral("INT / EXT"))), "INT / EXT");
    }
    {
        rq::views::PropsView props(*store);
        props.select(QStringLiteral("p1"));
        expectArrow(props, qobject_cast<QComboBox *>(rq::testing::fieldLabelled(&props, QStringLiteral("CATEGORY"))), "prop category");
    }
    {
        rq::views::BudgetView budget(*store);
        // The budget view is shown and left to settle before row 0 is taken from its RowsInSight.
        // The combo is then found inside that row by its object name "category".
        budget.show();
        ASSERT_TRUE(rq::testing::runUntilIdle());
        QWidget *row = budget.findChild<rq::views::RowsInSight *>(QStringLiteral("budgetRows"))->rowAt(0);
        expectArrow(budget, row->findChild<QComboBox *>(QStringLiteral("category")), "budget category");
    }
}

/*
 * Tests the PDF export dialog: the order and defaults of its options, how its buttons close it,
 * and how a confirmed export proceeds. Each test opens the dialog on an AppStore with default
 * project data, sharing one PdfExportOptions and a FakeHost. An onClose callback counts closes and
 * records how many host requests existed at that moment. That shows whether the dialog closed
 * before the save dialog was asked for. Options are found by object name, and ticked boxes are
 * checked pixel by pixel in both themes.
 */
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/FakeHost.h"
#include "ui/export/PdfExportDialog.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"
#include "ui/shell/Theme.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/TickCheckBox.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace rq;
using namespace rq::exporting;

namespace {

class PdfExportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rq::testing::installEmbeddedAssets();
        // Default project data, an empty object and a callback that ignores its value.
        store = std::make_unique<store::AppStore>(project::defaultProjectData(), core::Value::object({}), [](const core::Value &) {});
    }

    std::unique_ptr<PdfExportDialog> open()
    {
        // Every dialog is built on the same options member, so changes made in one dialog are
        // visible to the test and to the next dialog it opens.
        auto dialog = std::make_unique<PdfExportDialog>(*store, options);
        dialog->setOnClose([this] {
            ++closes;
            // Snapshot taken at close: zero here means no host request was made while the dialog
            // was still open.
            requestsAtClose = host.requests.size();
        });
        dialog->resize(800, 600);
        dialog->show();
        return dialog;
    }

    QCheckBox *box(PdfExportDialog &dialog, const char *name) { return dialog.findChild<QCheckBox *>(QString::fromLatin1(name)); }

    rq::testing::FakeHost host;
    std::unique_ptr<store::AppStore> store;
    PdfExportOptions options;
    int closes = 0;
    qsizetype requestsAtClose = -1;
};

} // namespace

TEST_F(PdfExportDialogTest, ShowsTheOptionsInOrderWithTheirDefaults)
{
    auto dialog = open();
    const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 5);
    const char *labels[] = {"Include Title Page", "Include Script Document", "Include Characters Portfolio", "Include Props List",
                            "Include Locations List"};
    const bool checked[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(boxes[i]->text(), QString::fromLatin1(labels[i]));
        EXPECT_EQ(boxes[i]->isChecked(), checked[i]) << labels[i];
        // Each box must sit lower than the one before it; the first is compared with -1, so it
        // always passes.
        EXPECT_LT(i == 0 ? -1 : boxes[i - 1]->y(), boxes[i]->y());
    }
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("pdfExportConfirm"))->text(), QStringLiteral("Export Now"));
}

TEST_F(PdfExportDialogTest, ChangesOutliveTheBoxAndCancel)
{
    {
        auto dialog = open();
        // A click on the text toggles the box as well.
        QCheckBox *title = box(*dialog, "includeTitlePage");
        // Clicked at x = 60, on the label rather than the indicator.
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(60, title->height() / 2));
        box(*dialog, "includeProps")->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pdfExportCancel")), Qt::LeftButton);
        EXPECT_EQ(closes, 1);
    }
    // Cancel keeps the changes: they were written to the shared options as the boxes toggled.
    EXPECT_FALSE(options.includeTitlePage);
    EXPECT_TRUE(options.includeProps);
    auto reopened = open();
    EXPECT_FALSE(box(*reopened, "includeTitlePage")->isChecked());
    EXPECT_TRUE(box(*reopened, "includeProps")->isChecked());
    // Close also ends the dialog, and neither Cancel nor Close sends anything to the host.
    QTest::mouseClick(reopened->findChild<QPushButton *>(QStringLiteral("pdfExportClose")), Qt::LeftButton);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(host.requests.isEmpty());
}

TEST_F(PdfExportDialogTest, OnlyItsButtonsCloseIt)
{
    auto dialog = open();
    // A click in the corner, Escape, and Return on a box must all leave the dialog open.
    QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::keyClick(box(*dialog, "includeScript"), Qt::Key_Return);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(host.requests.isEmpty());
}

TEST_F(PdfExportDialogTest, ExportNowClosesFirstThenAsksForAFile)
{
    auto dialog = open();
    box(*dialog, "includeTitlePage")->setChecked(false);
    box(*dialog, "includeScript")->setChecked(false);
    // nullopt answers the save dialog as if it were cancelled.
    host.saveDialogAnswers.enqueue(std::nullopt);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pdfExportConfirm")), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    // The dialog closed before any host request was made, and the save dialog came afterwards.
    EXPECT_EQ(requestsAtClose, 0);
    ASSERT_TRUE(rq::testing::FakeHost::waitUntil([&] { return host.saveDialogCount == 1; }));
    // The suggested file name is the default project's name with .pdf appended.
    EXPECT_EQ(host.requests[0].arguments["defaultPath"].toQString(), QStringLiteral("Untitled Project.pdf"));
    EXPECT_FALSE(options.includeTitlePage); // cancelling the file dialog keeps the options
}

TEST_F(PdfExportDialogTest, ATickedBoxShowsAWhiteTickOnTheAccentInBothThemes)
{
    for (const char *themeName : {"light", "dark"}) {
        SCOPED_TRACE(themeName);
        shell::applyTheme(QString::fromLatin1(themeName)); // the application's style sheet draws the box
        auto dialog = open();
        // Read after applyTheme, so the accent colour belongs to the theme in force.
        const QColor accent = theme::themeColor(QStringLiteral("--accent"));
        for (const char *name : {"includeTitlePage", "includeCharacters"}) {
            SCOPED_TRACE(name);
            // By default the title page box is ticked and the characters box is not, so this loop
            // covers both states.
            auto *option = qobject_cast<theme::TickCheckBox *>(box(*dialog, name));
            ASSERT_NE(option, nullptr);
            const QImage image = option->grab().toImage();
            const QRect indicator = option->indicatorRect();
            ASSERT_EQ(indicator.size(), QSize(18, 18));
            int white = 0;
            int filled = 0;
            // A 2 px inset skips the indicator's border, leaving a 14 × 14 area of the 18 × 18
            // box.
            for (int y = indicator.top() + 2; y <= indicator.bottom() - 2; ++y) {
                for (int x = indicator.left() + 2; x <= indicator.right() - 2; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // White is matched with a small tolerance, while the accent must match
                    // exactly.
                    white += c.red() >= 252 && c.green() >= 252 && c.blue() >= 252;
                    filled += c == accent;
                }
            }
            if (option->isChecked()) {
                EXPECT_GT(white, 12) << "the tick";
                EXPECT_GT(filled, 100) << "on the accent";
            } else {
                EXPECT_EQ(white, 0);
                EXPECT_EQ(filled, 0);
            }
        }
    }
    // Puts the light theme back, so later tests in the same process start from it.
    shell::applyTheme(QStringLiteral("light"));
}

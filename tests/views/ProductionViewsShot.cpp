// Renders one production view with sample content in one theme:
//   views_production_screenshot OUT.png light|dark moodboard|budget|timeline|documents|checklists [WIDTH HEIGHT]
#include "tests/support/EmbeddedAssets.h"
#include "tests/support/EventLoopIdle.h"
#include "ui/core/Base64.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/views/BudgetView.h"
#include "ui/views/ChecklistsView.h"
#include "ui/views/DocumentsView.h"
#include "ui/views/MoodBoardView.h"
#include "ui/views/TimelineView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

using rq::core::Value;

namespace {

// Paints a w x h gradient running from `from` at the top-left corner to `to` at the bottom-right,
// draws a translucent white ring of radius h / 4 at the centre, encodes the image as JPEG at
// quality 90 and returns it as a data URL. The sample pictures therefore need no files on disk.
std::string samplePicture(QColor from, QColor to, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 6));
    painter.drawEllipse(QPoint(w / 2, h / 2), h / 4, h / 4);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return rq::core::makeDataUrl("image/jpeg", bytes);
}

// Picks the sample records by view name. Any name not matched below, "documents" included, falls
// through to the documents list at the end. Every record carries a string "id" and the fields its
// view edits.
Value sampleList(const QString &view)
{
    // The pictures differ in shape (1600 x 900 wide, 600 x 900 tall, 800 x 600 and 1200 x 800), so
    // the board lays out mixed proportions. Entry 4's url holds no real picture data, and entry 5
    // has an empty caption.
    if (view == QLatin1String("moodboard")) {
        return Value::array({
            Value::object({{"id", "1"}, {"url", samplePicture(QColor("#1e3a5f"), QColor("#f4a261"), 1600, 900)}, {"caption", "Harbour at dusk"}}),
            Value::object({{"id", "2"}, {"url", samplePicture(QColor("#2a9d8f"), QColor("#264653"), 600, 900)}, {"caption", "Lighthouse keeper"}}),
            Value::object({{"id", "3"}, {"url", samplePicture(QColor("#e76f51"), QColor("#f4e9cd"), 800, 600)}, {"caption", "Colour palette"}}),
            Value::object({{"id", "4"}, {"url", "data:image/png;base64,broken"}, {"caption", "Inspiration"}}),
            Value::object({{"id", "5"}, {"url", samplePicture(QColor("#6d597a"), QColor("#eaac8b"), 1200, 800)}, {"caption", ""}}),
        });
    }
    // The three expenses sit in different relations to their estimates: 950.5 is under 1200 with a
    // fractional amount, 4600 is over 4000, and 0 is spent of 1500.
    if (view == QLatin1String("budget")) {
        return Value::array({
            Value::object({{"id", "1"}, {"category", "Pre-Production"}, {"description", "Location scouting"}, {"estimated", 1200}, {"actual", 950.5}, {"notes", "Two trips"}}),
            Value::object({{"id", "2"}, {"category", "Production"}, {"description", "Camera rental"}, {"estimated", 4000}, {"actual", 4600}, {"notes", ""}}),
            Value::object({{"id", "3"}, {"category", "Post-Production"}, {"description", "Colour grading"}, {"estimated", 1500}, {"actual", 0}, {"notes", "Quote pending"}}),
        });
    }
    if (view == QLatin1String("checklists")) {
        // Builds one checklist item. The first checklist mixes a long done item, a short open one
        // and one with empty text. The second checklist has no items at all.
        const auto task = [](const char *id, const char *text, bool done) {
            return Value::object({{"id", id}, {"text", text}, {"completed", done}});
        };
        return Value::array({
            Value::object({{"id", "1"}, {"title", "Shoot day 1"}, {"items", Value::array({
                task("a", "Confirm the harbour permit with the port office before the crew arrives", true),
                task("b", "Charge camera batteries", false),
                task("c", "", false),
            })}}),
            Value::object({{"id", "2"}, {"title", "Wrap"}, {"items", Value::emptyArray()}}),
        });
    }
    if (view == QLatin1String("timeline")) {
        return Value::array({
            Value::object({{"id", "1"}, {"time", "06:30 AM"}, {"title", "Call time"}, {"location", "Harbour car park"}, {"notes", "Crew breakfast"}}),
            Value::object({{"id", "2"}, {"time", "08:00 AM"}, {"title", "Scene 12 - Lighthouse stairs"}, {"location", "North lighthouse"}, {"notes", "Cast: Maya, Tom"}}),
            Value::object({{"id", "3"}, {"time", "01:00 PM"}, {"title", "Lunch"}, {"location", ""}, {"notes", ""}}),
        });
    }
    return Value::array({
        Value::object({{"id", "1"}, {"name", "Location release - North lighthouse.pdf"}, {"type", "application/pdf"}, {"size", 248123}, {"url", "data:application/pdf;base64,"}, {"notes", "Signed copy"}}),
        Value::object({{"id", "2"}, {"name", "research.md"}, {"type", "text/markdown"}, {"size", 1536}, {"url", "data:text/markdown;base64,"}, {"notes", ""}}),
        Value::object({{"id", "3"}, {"name", "Crew list.docx"}, {"type", "application/octet-stream"}, {"size", 52}, {"url", ""}, {"notes", ""}}),
    });
}

} // namespace

// Arguments are read by place: at(1) is the output file, at(2) the theme, at(3) the view. With
// fewer than four, counting the program name, it returns 2 and draws nothing.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    // Assets and fonts are installed and the theme applied before any view exists.
    rq::testing::installEmbeddedAssets();
    rq::shell::registerEmbeddedFonts();
    rq::shell::applyTheme(args.at(2));
    const QString which = args.at(3);
    // "empty" is read only as the seventh argument, so WIDTH and HEIGHT must come before it. It
    // swaps the samples for an empty array, which shows the view's empty state.
    const bool empty = args.size() > 6 && args.at(6) == QLatin1String("empty");
    const Value list = empty ? Value::emptyArray() : sampleList(which);
    // Every list key gets the same chosen list. Only the one view built below is shown.
    Value project = Value::object({{"metadata", Value::emptyObject()}, {"moodboard", list}, {"budget", list},
                                   {"timeline", list}, {"documents", list}, {"checklists", list}});
    // The third argument is a callback that does nothing.
    rq::store::AppStore store(project, Value::object({{"currency", "$"}}), [](const Value &) {});

    QWidget frame;
    // The class property and WA_StyledBackground let a style sheet rule for "main-content" paint
    // the frame's background behind the view. Zero margins let the view fill the frame.
    frame.setProperty("class", "main-content");
    frame.setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *view = nullptr;
    if (which == QLatin1String("moodboard"))
        view = new rq::views::MoodBoardView(store, &frame);
    else if (which == QLatin1String("budget"))
        view = new rq::views::BudgetView(store, &frame);
    else if (which == QLatin1String("checklists")) {
        // Selecting checklist "1" puts its items in the detail side. With the empty list there is
        // no record "1", so selection is skipped.
        auto *checklists = new rq::views::ChecklistsView(store, &frame);
        if (!empty)
            checklists->select(QStringLiteral("1"));
        view = checklists;
    } else if (which == QLatin1String("timeline"))
        view = new rq::views::TimelineView(store, &frame);
    else
        view = new rq::views::DocumentsView(store, &frame);
    layout->addWidget(view);
    // Width and height apply only when both are given (size > 5). Otherwise the shot is 1200 x
    // 800. A non-numeric argument reads as 0.
    const int w = args.size() > 5 ? args.at(4).toInt() : 1200;
    const int h = args.size() > 5 ? args.at(5).toInt() : 800;
    frame.resize(w, h);
    frame.show();
    // Waits until the window is on screen, so the views get painted and start their picture
    // decodes.
    QTest::qWaitForWindowExposed(&frame);
    // Pictures are decoded on workers once they are painted, and shown when their decode is done.
    do
        rq::testing::runUntilIdle();
    while (QThreadPool::globalInstance()->activeThreadCount() > 0 && QThreadPool::globalInstance()->waitForDone(5000));
    // grab() renders the frame with its children. The exit code is 0 when the PNG is saved and 1
    // when saving fails.
    return frame.grab().save(args.at(1)) ? 0 : 1;
}

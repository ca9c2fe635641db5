// The exports of a long screenplay: a 120-page script with its title page and 50 characters with
// 200 KB photos, to PDF and to text. The first PDF export of a process is measured as the user
// meets it, through the export dialog, and so is the memory the process keeps after three exports.
#include "ui/core/Base64.h"
#include "ui/export/PdfExport.h"
#include "ui/export/PdfExportDialog.h"
#include "ui/export/PdfLayout.h"
#include "ui/export/PdfWriter.h"
#include "ui/export/PlainTextExport.h"
#include "ui/store/AppStore.h"

#include "ProcessMemory.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace rq;
using namespace rq::exporting;

namespace {

core::Value block(const char *type, const QString &text)
{
    return core::Value::object({{"type", type}, {"content", core::Value::array({core::Value::object({{"type", "text"}, {"text", text}})})}});
}

// Scenes of a heading, action, and a few exchanges of dialogue, repeated to `pages` pages: eleven
// such scenes fill six pages. The count is worked out without laying the script out, so the first
// export of a process is the first layout too.
core::Value longScript(int pages)
{
    core::Array content;
    const QString action = QStringLiteral("The rain keeps falling on the tin roof while MAYA paces the narrow kitchen, "
                                          "checking the window every few seconds as if someone might appear there.");
    const QString line = QStringLiteral("I told you already, nobody came by tonight, and I would know if they had.");
    const int scenes = (pages * 11 + 5) / 6;
    for (int scene = 1; scene <= scenes; ++scene) {
        content.push_back(block("sceneHeading", QStringLiteral("INT. KITCHEN - NIGHT %1").arg(scene)));
        content.push_back(block("action", action));
        for (int exchange = 0; exchange < 3; ++exchange) {
            content.push_back(block("character", exchange % 2 ? QStringLiteral("JOHN") : QStringLiteral("MAYA")));
            content.push_back(block("parenthetical", QStringLiteral("(quietly)")));
            content.push_back(block("dialogue", line));
        }
        content.push_back(block("transition", QStringLiteral("CUT TO:")));
    }
    return core::Value::object({{"type", "doc"}, {"content", core::Value(content)}});
}

// A JPEG of about 200 KB, different for every seed.
QByteArray photo(quint32 seed)
{
    QImage image(700, 500, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(int(random.bounded(256)), (x + y) % 256, int(random.bounded(64)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(86);
    writer.write(image);
    return bytes;
}

struct Fixture
{
    core::Value project;
    core::Value script;
    qsizetype photoBytes = 0;
};

const Fixture &fixture()
{
    static const Fixture f = [] {
        Fixture out;
        out.script = longScript(120);
        core::Array characters;
        for (int i = 0; i < 50; ++i) {
            const QByteArray bytes = photo(quint32(i + 1));
            out.photoBytes += bytes.size();
            characters.push_back(core::Value::object({{"id", std::to_string(i)}, {"name", QStringLiteral("CHARACTER %1").arg(i)},
                                                      {"photoDataUrl", core::makeDataUrl("image/jpeg", bytes)},
                                                      {"description", QStringLiteral("A person of the story, seen in several scenes.")}}));
        }
        out.project = core::Value::object({{"metadata", core::Value::object({{"title", "Long Rain"}, {"author", "Ann Lee"}})},
                                           {"characters", core::Value(std::move(characters))}, {"scriptContent", out.script}});
        return out;
    }();
    return f;
}

PdfExportOptions titleScriptCharacters()
{
    PdfExportOptions options;
    options.includeCharacters = true;
    return options;
}

void BM_PdfExport120PagesWith50Photos(benchmark::State &state)
{
    const Fixture &f = fixture();
    qsizetype size = 0;
    int pages = 0;
    for (auto _ : state) {
        const QByteArray bytes = buildPdf(f.project, f.script, titleScriptCharacters());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    pages = int(layoutPdf(f.project, f.script, titleScriptCharacters()).pages.size());
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(size) / 1e6;
    state.counters["photos_MB"] = double(f.photoBytes) / 1e6;
}
BENCHMARK(BM_PdfExport120PagesWith50Photos)->Unit(benchmark::kMillisecond);

void BM_PdfLayout120Pages(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        PdfDocumentLayout layout = layoutPdf(f.project, f.script, titleScriptCharacters());
        benchmark::DoNotOptimize(layout.pages.data());
    }
}
BENCHMARK(BM_PdfLayout120Pages)->Unit(benchmark::kMillisecond);

void BM_PdfLayoutScriptOnly(benchmark::State &state)
{
    const Fixture &f = fixture();
    PdfExportOptions options;
    for (auto _ : state) {
        PdfDocumentLayout layout = layoutPdf(f.project, f.script, options);
        benchmark::DoNotOptimize(layout.pages.data());
    }
}
BENCHMARK(BM_PdfLayoutScriptOnly)->Unit(benchmark::kMillisecond);

void BM_TextExport120Pages(benchmark::State &state)
{
    const Fixture &f = fixture();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = plainTextFile(f.script).toUtf8();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["text_KB"] = double(size) / 1e3;
}
BENCHMARK(BM_TextExport120Pages)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// How long a quick user takes at the two steps before the document is built: in the export dialog, a
// look at the options and a click on "Export Now"; in the save dialog that follows, Enter on the
// proposed file name.
constexpr int choosingMs = 300;
constexpr int savingMs = 300;

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One export as the user meets it: the export dialog opens over the window, the user chooses, the
// box closes, the save dialog is answered, and the document is built. Returns the milliseconds of
// the build, which is what the user then waits for.
double exportThroughTheDialog(store::AppStore &store)
{
    const Fixture &f = fixture();
    PdfExportOptions options = titleScriptCharacters();
    {
        QWidget window;
        window.resize(1200, 800);
        auto *dialog = new PdfExportDialog(store, options, &window);
        dialog->setEditorContent(f.script);
        dialog->setGeometry(window.rect());
        window.show();
        runEventLoopFor(choosingMs);
    }
    runEventLoopFor(savingMs);
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = buildPdf(store.state().projectData, f.script, options);
    benchmark::DoNotOptimize(bytes.constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

// The first export in a process against the later ones: figure = first, anchor = median of later.
void BM_PdfExport120PagesWith50Photos_FirstTime(benchmark::State &state)
{
    const Fixture &f = fixture();
    store::AppStore store(f.project, core::Value::object({}), [](const core::Value &) {});
    std::vector<double> laterMs;
    double firstMs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 6; ++i) {
            const double ms = exportThroughTheDialog(store);
            if (i == 0)
                firstMs = ms;
            else
                laterMs.push_back(ms);
        }
    }
    std::sort(laterMs.begin(), laterMs.end());
    const double anchor = laterMs[laterMs.size() / 2];
    state.counters["pages"] = double(layoutPdf(f.project, f.script, titleScriptCharacters()).pages.size());
    state.counters["figure"] = firstMs;
    state.counters["anchor"] = anchor;
    state.counters["goal"] = 1.5 * anchor;
    state.SetLabel("ms");
}
BENCHMARK(BM_PdfExport120PagesWith50Photos_FirstTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the process keeps after exports: its resident memory before the first export of a fresh
// process, then after each of three, the documents having been dropped as the program drops them
// once written. figure = resident after the third export, anchor = before the first; megabytes.
void BM_PdfExportResidentMemory_FirstTime(benchmark::State &state)
{
    const Fixture &f = fixture();
    store::AppStore store(f.project, core::Value::object({}), [](const core::Value &) {});
    runEventLoopFor(savingMs);
    const double before = double(bench::residentBytes()) / 1e6;
    std::vector<double> after;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            exportThroughTheDialog(store);
            after.push_back(double(bench::residentBytes()) / 1e6);
        }
    }
    state.counters["after_first_MB"] = after[0];
    state.counters["after_second_MB"] = after[1];
    state.counters["figure"] = after[2];
    state.counters["anchor"] = before;
    state.counters["goal"] = before + 40;
    state.SetLabel("MB resident");
}
BENCHMARK(BM_PdfExportResidentMemory_FirstTime)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// A start whose settings hold a recent project with a 40 MB title, as an open of a hostile file could
// leave them, and then that project on the dashboard: from building the interface to the paint of the
// home screen's recent row, and from installing the project to the paint of the toolbar's title. The
// anchor is the same with a title of a few words, taken by turns with it in the same run.

#include "host/context/EmbeddedAssetSource.h"
#include "host/context/EmbeddedFileTable.h"
#include "ui/core/Json.h"
#include "ui/platform/AssetSource.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/project/ProjectRecord.h"
#include "ui/project/RecentProjects.h"
#include "ui/shell/Interface.h"
#include "ui/store/AppStore.h"
#include "ui/store/ViewId.h"

#include "ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using rq::core::Value;

// Turns the event loop until a widget of the given object name has been painted; the milliseconds
// since `clock` started, or -1 after ten minutes.
class PaintOf : public QObject
{
public:
    explicit PaintOf(QString name) : m_name(std::move(name)) { qApp->installEventFilter(this); }
    ~PaintOf() override { qApp->removeEventFilter(this); }

    double waitFrom(const QElapsedTimer &clock)
    {
        while (!m_seen && clock.elapsed() < 600'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_seen ? clock.nsecsElapsed() / 1e6 : -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || m_inPaint || event->type() != QEvent::Paint || watched->objectName() != m_name)
            return false;
        m_inPaint = true;
        QCoreApplication::sendEvent(watched, event); // so that the paint's end is counted
        m_inPaint = false;
        m_seen = true;
        return true;
    }

private:
    QString m_name;
    bool m_seen = false;
    bool m_inPaint = false;
};

struct Turn
{
    double homeMs;
    double toolbarMs;
};

Turn showWithTitle(const QString &title)
{
    static const rq::context::EmbeddedFiles files = rq::context::embeddedFiles();
    static const rq::context::EmbeddedAssetSource assets(files.table);
    rq::platform::installAssetSource(&assets);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    {
        auto writing = rq::platform::createSettingsKeyValueStore(settings);
        const Value recent = Value::array({Value::object(
            {{"path", dir.filePath(QStringLiteral("film.reelquill"))}, {"title", title}, {"lastOpened", 1.0}})});
        writing->write(rq::project::recentProjectsKey, QString::fromStdString(rq::core::writeJson(recent)));
    }
    rq::platform::installKeyValueStore(rq::platform::createSettingsKeyValueStore(settings));

    Turn turn{};
    QWidget window;
    window.resize(1200, 900);
    {
        PaintOf row(QStringLiteral("recentRow"));
        QElapsedTimer clock;
        clock.start();
        rq::shell::mountInterface(&window);
        window.show();
        turn.homeMs = row.waitFrom(clock);
    }
    auto *store = window.findChild<rq::store::AppStore *>();
    PaintOf toolbarTitle(QStringLiteral("toolbarTitle"));
    QElapsedTimer clock;
    clock.start();
    store->setProjectData(rq::project::defaultProjectData().with("metadata",
                                                                 rq::project::defaultMetadata().with("title", Value(title))));
    store->setCurrentView(rq::store::ViewId::dashboard);
    turn.toolbarMs = toolbarTitle.waitFrom(clock);
    return turn;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ShowFortyMegabyteTitle(benchmark::State &state)
{
    QString longTitle;
    longTitle.reserve(40'000'000);
    while (longTitle.size() < 40'000'000)
        longTitle += QStringLiteral("A title that goes on and on ");
    const QString shortTitle = QStringLiteral("Long Rain");
    std::vector<double> home, homeAnchor, toolbar, toolbarAnchor;
    rq::bench::resetResidentPeak();
    for (auto _ : state) {
        const Turn plain = showWithTitle(shortTitle);
        const Turn hostile = showWithTitle(longTitle);
        homeAnchor.push_back(plain.homeMs);
        toolbarAnchor.push_back(plain.toolbarMs);
        home.push_back(hostile.homeMs);
        toolbar.push_back(hostile.toolbarMs);
        state.SetIterationTime(hostile.homeMs / 1e3);
    }
    state.counters["home.figure"] = median(home);
    state.counters["home.anchor"] = median(homeAnchor);
    state.counters["home.goal"] = 2 * median(homeAnchor);
    state.counters["toolbar.figure"] = median(toolbar);
    state.counters["toolbar.anchor"] = median(toolbarAnchor);
    state.counters["toolbar.goal"] = 2 * median(toolbarAnchor);
    state.counters["peakMB"] = rq::bench::residentPeakBytes() / 1e6;
    state.SetLabel("ms");
}
BENCHMARK(BM_ShowFortyMegabyteTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

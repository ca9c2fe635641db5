/*
 * Benchmarks of the host side: decompressing every file of the embedded table, serving two
 * requests from it, building the application context, and checking one request and one path
 * against the program's capability set. Apart from the context build, each benchmark makes its
 * inputs before the timing loop.
 */
#include "host/context/ApplicationContext.h"
#include "host/context/EmbeddedFileTable.h"

#include <benchmark/benchmark.h>

using namespace rq::context;

// Every file of the embedded table decompressed, as a full start would at most need them.
static void BM_DecodeWholeEmbeddedTable(benchmark::State &state)
{
    // Made once before the loop, so only the decoding is timed.
    const EmbeddedFiles files = embeddedFiles();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const EmbeddedEntry &entry : files.table.entries()) {
            const auto file = files.table.getEmbeddedFile(entry.key);
            benchmark::DoNotOptimize(file);
            // Sums each entry's fileSize over every iteration, so the bytes reported grow with the
            // iteration count, as SetBytesProcessed expects.
            bytes += entry.fileSize;
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["files"] = double(files.table.entries().size());
}
BENCHMARK(BM_DecodeWholeEmbeddedTable)->Unit(benchmark::kMillisecond);

static void BM_ServeStartPageAndStyleSheet(benchmark::State &state)
{
    const EmbeddedFiles files = embeddedFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(serveRequest(files.table, QString()));
        benchmark::DoNotOptimize(serveRequest(files.table, QStringLiteral("style.qss")));
    }
}
BENCHMARK(BM_ServeStartPageAndStyleSheet)->Unit(benchmark::kMicrosecond);

static void BM_BuildContext(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(build_context(embeddedFiles()));
}
BENCHMARK(BM_BuildContext)->Unit(benchmark::kMicrosecond);

static void BM_CheckRequestAndPath(benchmark::State &state)
{
    const CapabilitySet set = programCapabilitySet();
    const PickedPathGrants picked;
    for (auto _ : state) {
        const auto grants = set.checkRequest(QStringLiteral("plugin:fs|writeFileBytes"), QStringLiteral("main"),
                                             QStringLiteral("main"), RequestOrigin::Local);
        // The grants returned by the request check feed the path check, together with a
        // default-constructed PickedPathGrants.
        benchmark::DoNotOptimize(set.checkPath(QStringLiteral("/home/ann/Films/feature.reelquill"), *grants.value, picked));
    }
}
BENCHMARK(BM_CheckRequestAndPath)->Unit(benchmark::kMicrosecond);

// The project record's actions and the project file codec on a project carrying 100 MB of media.
#include "ui/core/Base64.h"
#include "ui/core/Json.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectRecord.h"
#include "ui/store/AppStore.h"

#include "LargeProject.h"
#include "ProcessMemory.h"

#include "host/FileSystemExtension.h"
#include "ui/platform/HostError.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <malloc.h>
#include <simdjson.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Heap accounting for the memory figures: every allocation of the process goes through these while
// a measurement is running; otherwise they only pass the call on.
extern "C" {
// The glibc entry points under the standard allocation functions; the replacements below forward
// to them, so the heap keeps working while each call is counted.
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_realloc(void *p, size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

// Set only by peakHeapDuring; while it is false, the replacements forward the call without
// touching the two counters below.
std::atomic<bool> countingHeap{false};
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

// Adds `delta` to the bytes in use and raises the peak if the new total passes it.
// compare_exchange_weak reloads `peak` when it fails, so the loop ends once the stored peak is at
// least `now`, even while other threads are allocating.
void noteHeap(long long delta)
{
    const long long now = heapInUse.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Counts the block's usable size rather than the size asked for, so the same figure is subtracted
// again when free sees the block. A null result from a failed allocation is passed through
// uncounted.
void *noteAllocated(void *p)
{
    if (p && countingHeap.load(std::memory_order_relaxed))
        noteHeap((long long)malloc_usable_size(p));
    return p;
}

// Peak bytes allocated and not yet freed while `work` ran.
template<typename Work>
long long peakHeapDuring(Work work)
{
    // The counters start from zero, so the peak covers only what `work` allocates beyond what was
    // already live.
    heapInUse = 0;
    heapPeak = 0;
    countingHeap = true;
    work();
    countingHeap = false;
    return heapPeak.load();
}

} // namespace

extern "C" {
// Replacing malloc and its relatives at global scope routes every allocation in the process
// through these, Qt's and the libraries' included.
void *malloc(size_t size)
{
    return noteAllocated(__libc_malloc(size));
}
void free(void *p)
{
    // Subtracts the usable size that was counted when the block came from malloc, calloc, realloc
    // or one of the aligned functions.
    if (p && countingHeap.load(std::memory_order_relaxed))
        noteHeap(-(long long)malloc_usable_size(p));
    __libc_free(p);
}
void *calloc(size_t count, size_t size)
{
    return noteAllocated(__libc_calloc(count, size));
}
// Counts the change in usable size. A failed realloc (null result with a nonzero size) leaves the
// old block alive, so nothing is noted. realloc(p, 0) returning null is counted as freeing p:
// `before` is subtracted.
void *realloc(void *p, size_t size)
{
    const bool counting = countingHeap.load(std::memory_order_relaxed);
    const long long before = p && counting ? (long long)malloc_usable_size(p) : 0;
    void *q = __libc_realloc(p, size);
    // Example: growing a block with 24 usable bytes into one with 40 notes +16; shrinking it to 0
    // with a null result notes -24.
    if (counting && (q || size == 0))
        noteHeap((q ? (long long)malloc_usable_size(q) : 0) - before);
    return q;
}
void *memalign(size_t alignment, size_t size)
{
    return noteAllocated(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return noteAllocated(__libc_memalign(alignment, size));
}
// On failure, returns ENOMEM and leaves `*out` untouched.
int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = noteAllocated(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

using rq::core::Value;
using Clock = std::chrono::steady_clock;

// 25 * 1024 * 1024 / 4 * 3 = 19,660,800 raw bytes, which Base64 turns into 26,214,400 characters
// (25 MiB). Four documents give the 100 MB of media.
constexpr std::size_t mediaBytesPerDocument = 25 * 1024 * 1024 / 4 * 3; // 25 MB of Base64 each
constexpr int documentCount = 4;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Photo-like media: bytes that do not compress much, as JPEG and PNG data do not.
std::string mediaDataUrl(std::uint64_t seed)
{
    QByteArray bytes(qsizetype(mediaBytesPerDocument), Qt::Uninitialized);
    // A seeded xorshift generator: each document's seed gives different bytes, so no two media
    // strings are equal.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    // Fills eight bytes per step. 19,660,800 is a multiple of 8, so no byte is left uninitialized.
    for (qsizetype i = 0; i + 8 <= bytes.size(); i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Clearing the high nibble of every byte gives each byte only 16 values, so deflate
        // shrinks the data somewhat but far from fully.
        std::uint64_t v = x & 0x0F0F0F0F0F0F0F0Full; // some redundancy, like real pictures
        std::memcpy(bytes.data() + i, &v, 8);
    }
    return rq::core::makeDataUrl("image/jpeg", bytes);
}

// `record` is the project as the store holds it; `firstMedia` is the identity of its first
// document's URL, for checking later whether a store still holds that same object; `jsonText` and
// `file` are the JSON entry and the encoded file that the codec benchmarks use.
struct LargeProject
{
    Value record;
    const void *firstMedia = nullptr;
    std::string jsonText;
    QByteArray file;
};

const LargeProject &largeProject()
{
    // A function-local static is built once, on the first call, so every benchmark in the run
    // shares one 100 MB project and pays for building it only once.
    static const LargeProject project = [] {
        LargeProject p;
        rq::core::Array documents;
        rq::core::Array characters;
        for (int i = 0; i < documentCount; ++i) {
            // One id per index serves both the document and the character.
            const QString id = QString::number(1765800000000ll + i);
            documents.push_back(rq::project::newProjectDocument(id, QStringLiteral("still-%1.jpg").arg(i),
                                                                QStringLiteral("image/jpeg"), mediaBytesPerDocument,
                                                                QString()).with("url", Value(mediaDataUrl(i + 1))));
            characters.push_back(rq::project::newCharacter(id));
        }
        p.record = rq::project::blankProjectData()
                       .with("documents", Value(std::move(documents)))
                       .with("characters", Value(std::move(characters)))
                       .with("scriptContent", Value::object({{"type", "doc"}, {"content", Value::emptyArray()}}));
        p.firstMedia = p.record["documents"].at(0)["url"].identity();
        // Mirrors the text the file's entry holds, so its size is the input that both libdeflate
        // and encodeProjectFile are measured against.
        p.jsonText = rq::core::writeJson(Value::object({{"version", 2}}).merged(p.record)); // the file's entry
        p.file = rq::project::encodeProjectFile(p.record);
        return p;
    }();
    return project;
}

// media_same_object is 1 when the store's first media URL has the same identity as the one the
// project was built with, meaning the updates replaced only what they changed and left the 25 MB
// string shared.
void reportMediaShared(benchmark::State &state, const rq::store::AppStore &store)
{
    const LargeProject &project = largeProject();
    const Value &media = store.state().projectData["documents"].at(0)["url"];
    state.counters["media_MB"] = double(project.jsonText.size()) / 1e6;
    state.counters["media_same_object"] = media.identity() == project.firstMedia ? 1 : 0;
}

void BM_UpdateProjectData(benchmark::State &state)
{
    const LargeProject &project = largeProject();
    rq::store::AppStore store(project.record, Value::emptyObject(), {});
    int n = 0;
    for (auto _ : state) {
        // Each turn sets the first character's name to a new number, so every update carries a
        // real change and none is a repeat of the last.
        Value characters = store.state().projectData["characters"].replacedAt(
            0, store.state().projectData["characters"].at(0).with("name", Value(double(++n))));
        // Only "characters" is passed; the documents with their media stay in the store untouched.
        store.updateProjectData(Value::object({{"characters", std::move(characters)}}));
    }
    reportMediaShared(state, store);
}

void BM_UpdateMetadata(benchmark::State &state)
{
    rq::store::AppStore store(largeProject().record, Value::emptyObject(), {});
    int n = 0;
    for (auto _ : state)
        store.updateMetadata(Value::object({{"title", Value(double(++n))}}));
    reportMediaShared(state, store);
}

void BM_UpdateScriptContent(benchmark::State &state)
{
    rq::store::AppStore store(largeProject().record, Value::emptyObject(), {});
    // The same empty document is passed on every turn, so this measures the cost of an update
    // whose content does not change.
    const Value document = Value::object({{"type", "doc"}, {"content", Value::emptyArray()}});
    for (auto _ : state)
        store.updateScriptContent(document);
    reportMediaShared(state, store);
}

void BM_EncodeProjectFile(benchmark::State &state)
{
    const LargeProject &project = largeProject();
    const std::string &text = project.jsonText;
    double baseline = 0;
    double encode = 0;
    long long peak = 0;
    for (auto _ : state) {
        // The baseline is libdeflate's raw deflate at level 6 on the same JSON text. Allocating
        // the compressor and its output falls outside the timed part.
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
        std::unique_ptr<char[]> out(new char[libdeflate_deflate_compress_bound(compressor, text.size())]);
        Clock::time_point start = Clock::now();
        const std::size_t n = libdeflate_deflate_compress(compressor, text.data(), text.size(), out.get(),
                                                          libdeflate_deflate_compress_bound(compressor, text.size()));
        baseline += secondsSince(start);
        benchmark::DoNotOptimize(n);
        libdeflate_free_compressor(compressor);
        out.reset();

        QByteArray file;
        start = Clock::now();
        // Only the encode runs under heap counting, so peak_extra_MB is the heap encodeProjectFile
        // takes above what was already live; the maximum over iterations is kept.
        peak = std::max(peak, peakHeapDuring([&] { file = rq::project::encodeProjectFile(project.record); }));
        encode += secondsSince(start);
        benchmark::DoNotOptimize(file.data());
    }
    const double iterations = double(state.iterations());
    state.counters["json_MB"] = double(text.size()) / 1e6;
    state.counters["libdeflate_ms"] = baseline / iterations * 1e3;
    state.counters["encode_ms"] = encode / iterations * 1e3;
    // Above 1 means encoding takes longer than the bare deflate; peak_ratio below gives the extra
    // heap in multiples of the JSON text size.
    state.counters["time_ratio"] = encode / baseline;
    state.counters["peak_extra_MB"] = double(peak) / 1e6;
    state.counters["peak_ratio"] = double(peak) / double(text.size());
}

// Fallback reads that throw, so the decode must work from the bytes it was handed. The unreachable
// co_return is what makes this function a coroutine, so the exception is raised inside the task
// rather than at the call.
QCoro::Task<rq::platform::FileText> noText(QString)
{
    throw std::runtime_error("the archive should have been read");
    co_return rq::platform::FileText();
}

QCoro::Task<QByteArray> noBytes(QString)
{
    throw std::runtime_error("the archive should have been read once");
    co_return QByteArray();
}

// decodeProjectFile on the file of a large project with many photos and documents, against
// libdeflate's inflate plus simdjson's parse of the same entry.
void BM_DecodeProjectFile(benchmark::State &state)
{
    const QByteArray &file = rq::bench::largeProjectFixture().file;
    // ZIP's local header holds the compressed size at byte 18 and the uncompressed size at byte
    // 22, little-endian; both are read from the fixture's first entry.
    const std::uint32_t compressedSize = qFromLittleEndian<std::uint32_t>(file.constData() + 18);
    const std::uint32_t size = qFromLittleEndian<std::uint32_t>(file.constData() + 22);
    double baseline = 0;
    double decode = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            libdeflate_decompressor *decompressor = libdeflate_alloc_decompressor();
            // simdjson needs SIMDJSON_PADDING spare bytes past the text; with them in place, parse
            // is called with realloc_if_needed set to false, so it does not copy the text.
            std::unique_ptr<char[]> text(new char[size + simdjson::SIMDJSON_PADDING]);
            libdeflate_deflate_decompress(decompressor, file.constData() + 42, compressedSize, text.get(), size, nullptr);
            libdeflate_free_decompressor(decompressor);
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            const auto error = parser.parse(text.get(), size, false).get(root);
            benchmark::DoNotOptimize(error);
        }
        baseline += secondsSince(start);

        QByteArray bytes = file; // the caller's copy is handed over, as an open hands over what it read
        start = Clock::now();
        {
            // Blocks on the task with a nested event loop. The throwing fallbacks make a decode
            // that tries a second read fail the run.
            Value value = QCoro::waitFor(
                rq::project::decodeProjectFile(QStringLiteral("/bench.reelquill"), std::move(bytes), {noBytes, noText}));
            benchmark::DoNotOptimize(value.identity());
        }
        decode += secondsSince(start);
    }
    const double iterations = double(state.iterations());
    state.SetLabel("ms");
    state.counters["figure"] = decode / iterations * 1e3;
    state.counters["anchor"] = baseline / iterations * 1e3;
    // The goal allows decodeProjectFile 30% more than the libdeflate-plus-simdjson baseline.
    // Example: a 100 ms baseline gives a goal of 130 ms.
    state.counters["goal"] = 1.3 * baseline / iterations * 1e3;
    state.counters["file_MB"] = double(file.size()) / 1e6;
    state.counters["json_MB"] = double(size) / 1e6;
}

// Files a user can be sent, opened as an open opens them: the host's whole-file read, then
// decodeProjectFile with the host's text read as its fallback.

// The ZIP framing around stored or deflated entries, as another program may write it.
QByteArray zipOf(const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    // Writes `value` little-endian over `width` bytes: put(out, 0x04034b50, 4) appends 0x50 0x4b
    // 0x03 0x04.
    auto put = [](QByteArray &out, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
    QByteArray file;
    QByteArray directory;
    for (const auto &[name, content] : entries) {
        // Sized to the compression bound, then cut to the length the compressor reports.
        QByteArray data(qsizetype(libdeflate_deflate_compress_bound(compressor, std::size_t(content.size()))), '\0');
        data.resize(qsizetype(libdeflate_deflate_compress(compressor, content.constData(), std::size_t(content.size()),
                                                          data.data(), std::size_t(data.size()))));
        const auto offset = std::uint32_t(file.size());
        const std::uint32_t crc = libdeflate_crc32(0, content.constData(), std::size_t(content.size()));
        // Writes the local header (central false) or the central directory record (central true).
        // The record adds a second version field before the shared ones, and after them ten zero
        // bytes for comment length, disk number and attributes, then the local header's offset.
        auto header = [&](QByteArray &out, bool central) {
            put(out, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                put(out, 20, 2);
            put(out, 20, 2);
            put(out, 0, 2);
            // Method 8 is deflate; every entry here is compressed, even one that would be smaller
            // stored.
            put(out, 8, 2);
            put(out, 0, 4); // time and date
            put(out, crc, 4);
            put(out, std::uint32_t(data.size()), 4);
            put(out, std::uint32_t(content.size()), 4);
            put(out, name.size(), 2);
            put(out, 0, 2);
            if (central) {
                put(out, 0, 2 + 2 + 2 + 4);
                put(out, offset, 4);
            }
            out.append(name.data(), qsizetype(name.size()));
        };
        header(file, false);
        file += data;
        header(directory, true);
    }
    libdeflate_free_compressor(compressor);
    // The end-of-central-directory record: its signature, four zero bytes for the disk numbers,
    // the entry count twice, the directory's size and its offset, then an empty comment.
    const auto directoryAt = std::uint32_t(file.size());
    file += directory;
    put(file, 0x06054b50, 4);
    put(file, 0, 4);
    put(file, entries.size(), 2);
    put(file, entries.size(), 2);
    put(file, std::uint32_t(directory.size()), 4);
    put(file, directoryAt, 4);
    put(file, 0, 2);
    return file;
}

// One deflated stream of `zeros` zero bytes, with directory entries for each of `names`, all
// pointing at it; then, when `project` is given, a stored entry "project.json" of its own.
QByteArray entriesSharingOneZeroStream(std::size_t zeros, const std::vector<std::string> &names,
                                       const QByteArray &project = {})
{
    auto put = [](QByteArray &out, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    struct Stream
    {
        QByteArray data;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t size;
        std::uint32_t offset;
    };
    // Method 8 with a size of `zeros`; the crc and the compressed data are filled in below.
    Stream shared{{}, 8, 0, std::uint32_t(zeros), 0};
    {
        const QByteArray content(qsizetype(zeros), '\0');
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
        shared.data.resize(qsizetype(libdeflate_deflate_compress_bound(compressor, zeros)));
        shared.data.resize(qsizetype(libdeflate_deflate_compress(compressor, content.constData(), zeros,
                                                                 shared.data.data(), std::size_t(shared.data.size()))));
        libdeflate_free_compressor(compressor);
        shared.crc = libdeflate_crc32(0, content.constData(), zeros);
    }
    // Method 0 (stored): the project's bytes go into the archive as they are, with their own crc.
    const Stream own{project, 0, libdeflate_crc32(0, project.constData(), std::size_t(project.size())),
                     std::uint32_t(project.size()), 0};
    auto fields = [&](QByteArray &out, const Stream &stream, const std::string &name) {
        put(out, 20, 2);
        put(out, 0, 2);
        put(out, stream.method, 2);
        put(out, 0, 4); // time and date
        put(out, stream.crc, 4);
        put(out, std::uint32_t(stream.data.size()), 4);
        put(out, stream.size, 4);
        put(out, name.size(), 2);
        put(out, 0, 2);
    };
    QByteArray file;
    QByteArray directory;
    // `local` records the stream's offset before writing, so `record` must run after it for the
    // directory to point at the right place.
    auto local = [&](Stream &stream, const std::string &name) {
        stream.offset = std::uint32_t(file.size());
        put(file, 0x04034b50, 4);
        fields(file, stream, name);
        file.append(name.data(), qsizetype(name.size()));
        file += stream.data;
    };
    auto record = [&](const Stream &stream, const std::string &name) {
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        fields(directory, stream, name);
        put(directory, 0, 2 + 2 + 2 + 4);
        put(directory, stream.offset, 4);
        directory.append(name.data(), qsizetype(name.size()));
    };
    // Only one local header and one copy of the compressed data are written; every directory
    // record for `names` carries that header's offset, so all 16 names resolve to the same bytes.
    local(shared, names.front());
    for (const std::string &name : names)
        record(shared, name);
    std::size_t count = names.size();
    // A mutable copy, because `local` writes the offset into the stream it is given.
    Stream projectStream = own;
    // An empty `project` adds no entry, so the count stays at names.size().
    if (!project.isEmpty()) {
        local(projectStream, "project.json");
        record(projectStream, "project.json");
        ++count;
    }
    const auto directoryAt = std::uint32_t(file.size());
    file += directory;
    put(file, 0x06054b50, 4);
    put(file, 0, 4);
    put(file, count, 2);
    put(file, count, 2);
    put(file, std::uint32_t(directory.size()), 4);
    put(file, directoryAt, 4);
    put(file, 0, 2);
    return file;
}

// Fifteen "media/N.bin" names and then `last`; the caller decides whether the project is one of
// the aliased entries.
std::vector<std::string> sixteenNames(const char *last)
{
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i)
        names.push_back("media/" + std::to_string(i) + ".bin");
    names.emplace_back(last);
    return names;
}

QByteArray zerosText(std::size_t bytes)
{
    // 23 characters to start. The loop appends ",0" while two more still fit under `bytes`, then
    // "]}" closes the text, so the result is `bytes` or `bytes` + 1 long. Example: bytes = 30 goes
    // 23, 25, 27, 29, then 31 with the close.
    QByteArray text = "{\"version\":2,\"zeros\":[0";
    text.reserve(qsizetype(bytes + 8));
    while (std::size_t(text.size()) + 2 < bytes)
        text += ",0";
    return text + "]}";
}

QByteArray noiseOfSize(std::size_t bytes)
{
    // Unmasked xorshift output, so deflate cannot shrink it. 200,000,000 is a multiple of 8, so
    // every byte is written.
    QByteArray out(qsizetype(bytes), Qt::Uninitialized);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (qsizetype i = 0; i + 8 <= out.size(); i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(out.data() + i, &x, 8);
    }
    return out;
}

struct HostileFile
{
    QByteArray bytes;
    double inflatedBytes = 0; // the text the file holds: its entry, or the file itself
    double goalRatio = 0;     // the peak allowed, in inflated sizes
};

// 0: a 100 MB array of zeros in a 100 KB archive; 1: 200 MB of noise; 2: an honest record, one
// 512 MB text in an archive of half a megabyte; 3: a small project beside a 1 GB extra entry; 4: 16
// directory entries pointing at one stream of 1 GB of zeros, the last named as the project; 5: the
// same 16 entries as media beside a small project.
HostileFile hostileFile(std::int64_t kind)
{
    constexpr std::size_t MB = 1'000'000;
    switch (kind) {
    case 0: {
        const QByteArray text = zerosText(100 * MB);
        // The goal allows ten times the text's size in resident memory.
        return {zipOf({{"project.json", text}}), double(text.size()), 10}; // refused far under 1 GB
    }
    case 1:
        // Raw noise with no ZIP framing; the text it "holds" is counted as the file itself.
        return {noiseOfSize(200 * MB), 200.0 * MB, 3};
    case 2: {
        const QByteArray text = "{\"version\":2,\"documents\":[{\"url\":\"" + QByteArray(qsizetype(512 * MB), 'A') + "\"}]}";
        return {zipOf({{"project.json", text}}), double(text.size()), 2};
    }
    case 3: {
        const QByteArray text = R"({"version":2,"metadata":{"title":"With an extra entry"}})";
        // The ratio is chosen so that goal = ratio × inflated comes to 64 MB, however small the
        // project text is.
        return {zipOf({{"padding.bin", QByteArray(qsizetype(1000 * MB), '\0')}, {"project.json", text}}), double(text.size()),
                double(64 * MB) / double(text.size())}; // one bounded buffer and the program beside it
    }
    case 4:
        // The entry used is inflated once, into memory of its size; the zeros are not JSON.
        return {entriesSharingOneZeroStream(1000 * MB, sixteenNames("project.json")), 1000.0 * MB, 1.1};
    // Covers kind 5 and any other value; the registration only runs 0 through 5.
    default: {
        const QByteArray project = R"({"version":2,"metadata":{"title":"Beside shared media"}})";
        return {entriesSharingOneZeroStream(1000 * MB, sixteenNames("media/15.bin"), project), double(project.size()),
                double(64 * MB) / double(project.size())}; // nothing inflated but the project
    }
    }
}

// The host's whole-file read on a worker thread, as the file-system extension runs it.
QCoro::Task<rq::platform::FileText> hostText(QString path)
{
    // The read runs on Qt's global thread pool; co_await suspends the task until the future
    // finishes, so the event loop keeps turning meanwhile.
    rq::platform::BridgeAnswer answer = co_await QtConcurrent::run([path] { return rq::host::readWholeFile(path); });
    // A host error answer becomes a thrown HostError, which the caller's catch turns into a failed
    // open.
    if (answer.isError())
        throw rq::platform::HostError(answer.error);
    co_return rq::platform::FileText{std::move(answer.bytes)};
}

QCoro::Task<QByteArray> hostBytes(QString path)
{
    co_return (co_await hostText(std::move(path))).utf8;
}

QCoro::Task<> open(QString path, bool *opened, bool *done)
{
    try {
        QByteArray bytes = co_await hostBytes(path); // as readFileBytes answers it
        // The first read's bytes are moved into the decode; the host readers are the fallbacks, as
        // an open in the program passes them.
        const Value value = co_await rq::project::decodeProjectFile(path, std::move(bytes), {hostBytes, hostText});
        *opened = value.isObject();
    } catch (const std::exception &) {
        *opened = false;
    }
    *done = true;
}

// Runs the event loop until `done` holds; the longest time between two of its turns, in ms.
double longestStallMs(const bool &done)
{
    QElapsedTimer clock;
    clock.start();
    // The first gap is measured from the clock's start, so a stall before the first turn also
    // counts.
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer turn;
    // A zero-interval timer fires once per pass of the loop, so the longest gap between two
    // firings is the longest the loop stood still. `done` is checked only here, so the loop ends
    // at the first turn after the open finishes.
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done)
            loop.quit();
    });
    turn.start(0);
    loop.exec();
    return double(longest) / 1e6;
}

// Peak memory while opening each file, beside the size of the text it holds: the process's resident
// peak above where it stood before, and the heap the open took at its highest. Beside them, the
// time of the open and the longest the event loop stood still meanwhile: the window answers
// within half a second whatever the file.
void BM_OpenHostileFile_FirstTime(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sent.reelquill"));
    double fileBytes = 0;
    double inflated = 0;
    double goalRatio = 0;
    {
        HostileFile file = hostileFile(state.range(0));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            state.SkipWithError("the file could not be written");
            return;
        }
        fileBytes = double(file.bytes.size());
        inflated = file.inflatedBytes;
        goalRatio = file.goalRatio;
    }
    // Returns freed heap pages to the system, so the resident size at `before` does not include
    // memory left over from building the file.
    malloc_trim(0);
    long long heapPeak = 0;
    long long residentPeak = 0;
    bool opened = false;
    double stallMs = 0;
    double openMs = 0;
    for (auto _ : state) {
        // Read before the peak is reset, so subtracting it gives the peak's rise during the open.
        const long long before = rq::bench::residentBytes();
        rq::bench::resetResidentPeak();
        QElapsedTimer clock;
        clock.start();
        heapPeak = peakHeapDuring([&] {
            bool done = false;
            // The task must stay alive until longestStallMs returns; it is a local of this lambda,
            // so it lives through the whole loop.
            QCoro::Task<> opening = open(path, &opened, &done);
            stallMs = longestStallMs(done);
        });
        openMs = double(clock.nsecsElapsed()) / 1e6;
        residentPeak = rq::bench::residentPeakBytes() - before;
    }
    state.SetLabel("MB; stall in ms");
    // Resident memory is what the user sees; the heap also counts pages already given back.
    state.counters["figure"] = double(residentPeak) / 1e6;
    state.counters["anchor"] = inflated / 1e6;
    // Example: kind 1 holds 200 MB of text with a ratio of 3, so the goal is 600 MB.
    state.counters["goal"] = goalRatio * inflated / 1e6;
    state.counters["heap_peak_MB"] = double(heapPeak) / 1e6;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["open_ms"] = openMs;
    state.counters["stall.figure"] = stallMs;
    state.counters["stall.goal"] = 500;
}

} // namespace

// One run per file kind from 0 through 5, one iteration each, since every open builds and reads
// files of hundreds of megabytes.
BENCHMARK(BM_OpenHostileFile_FirstTime)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateProjectData);
BENCHMARK(BM_UpdateMetadata);
BENCHMARK(BM_UpdateScriptContent);
// Three iterations each; both codec benchmarks average their timings over state.iterations().
BENCHMARK(BM_EncodeProjectFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeProjectFile)->Unit(benchmark::kMillisecond)->Iterations(5);

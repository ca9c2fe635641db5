#include "ui/core/LargePageBuffers.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rq::core {

namespace {

// Below this the faults saved do not pay for the calls.
constexpr std::size_t smallestPrepared = std::size_t(256) << 10;

#if defined(__linux__)
struct PageRange
{
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    bool empty() const { return to <= from; }
};

// Only the pages wholly inside the range: the ones it shares belong to others as well.
PageRange wholePagesIn(const void *data, std::size_t size, std::uintptr_t page)
{
    if (!data)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    return {(start + page - 1) & ~(page - 1), (start + size) & ~(page - 1)};
}

std::uintptr_t pageSize()
{
    return std::uintptr_t(sysconf(_SC_PAGESIZE));
}
#endif

} // namespace

void adviseLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    if (size < smallestPrepared)
        return;
    const PageRange pages = wholePagesIn(data, size, largePage);
    if (!pages.empty())
        (void)madvise(reinterpret_cast<void *>(pages.from), pages.to - pages.from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void prepareLargeBuffer(void *data, std::size_t size)
{
    adviseLargePages(data, size);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (size < smallestPrepared)
        return;
    const PageRange pages = wholePagesIn(data, size, pageSize());
    if (!pages.empty())
        (void)madvise(reinterpret_cast<void *>(pages.from), pages.to - pages.from, MADV_POPULATE_WRITE);
#endif
}

namespace {

constexpr std::size_t smallPage = 4096;
constexpr std::size_t largePage = 2 * 1024 * 1024;
// Photos are decoded into blocks of this size, and the pool keeps this much for the next document.
constexpr std::size_t blockSize = 8 * 1024 * 1024;
constexpr std::size_t keptAtMost = 64 * 1024 * 1024;

// Writes into every small page of the range, so the system backs all of it.
void touchPages(char *data, std::size_t size)
{
    volatile char *bytes = data;
    for (std::size_t at = 0; at < size; at += smallPage)
        bytes[at] = 0;
}

// The one buffer made ready for the next file.
struct PreparedFileBuffer
{
    std::mutex mutex;
    std::optional<LargePageFileBuffer> buffer;

    static PreparedFileBuffer &instance()
    {
        static PreparedFileBuffer *const prepared = new PreparedFileBuffer; // lives to the end
        return *prepared;
    }
};

} // namespace

LargePageFileBuffer::LargePageFileBuffer(qsizetype expected)
{
    {
        PreparedFileBuffer &prepared = PreparedFileBuffer::instance();
        const std::lock_guard<std::mutex> lock(prepared.mutex);
        if (prepared.buffer && prepared.buffer->room() >= expected) {
            *this = std::move(*prepared.buffer);
            prepared.buffer.reset();
            return;
        }
    }
    *this = LargePageFileBuffer(expected, Fresh{});
}

LargePageFileBuffer::LargePageFileBuffer(qsizetype expected, Fresh)
{
    m_bytes.reserve(expected);
    if (expected >= qsizetype(2 * largePage))
        adviseLargePages(m_bytes.data(), std::size_t(m_bytes.capacity()));
}

void LargePageFileBuffer::prepare(qsizetype expected)
{
    if (expected < qsizetype(2 * largePage))
        return; // small files are quick to write anyway
    LargePageFileBuffer buffer(expected, Fresh{});
    // Within the room reserved, so nothing moves; written over by the file later.
    buffer.m_bytes.resize(buffer.room());
    touchPages(buffer.m_bytes.data(), std::size_t(buffer.m_bytes.size()));
    buffer.m_bytes.resize(0);
    PreparedFileBuffer &prepared = PreparedFileBuffer::instance();
    const std::lock_guard<std::mutex> lock(prepared.mutex);
    prepared.buffer = std::move(buffer);
}

namespace {

// Blocks of finished documents, kept for the next export up to a bound, so that later exports
// write into memory that is already there.
class BlockPool
{
public:
    // Never destroyed: a block may come back from a holder that outlives the statics, and the kept
    // blocks stay reachable to the end of the process.
    static BlockPool &instance()
    {
        static BlockPool *const pool = new BlockPool;
        return *pool;
    }

    std::shared_ptr<char[]> take(std::size_t capacity)
    {
        char *block = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto fit = std::find_if(m_free.begin(), m_free.end(), [&](const auto &free) { return free.second == capacity; });
            if (fit != m_free.end()) {
                block = fit->first;
                m_kept -= fit->second;
                m_free.erase(fit);
            }
        }
        if (!block) {
            // On a large-page boundary, so that the system can back the whole block in large pages.
            block = static_cast<char *>(::operator new(capacity, std::align_val_t(largePage)));
            adviseLargePages(block, capacity);
        }
        return std::shared_ptr<char[]>(block, [capacity](char *done) { instance().give(done, capacity); });
    }

private:
    void give(char *block, std::size_t capacity)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_kept + capacity <= keptAtMost) {
                m_free.emplace_back(block, capacity);
                m_kept += capacity;
                return;
            }
        }
        ::operator delete(block, std::align_val_t(largePage));
    }

    std::mutex m_mutex;
    std::vector<std::pair<char *, std::size_t>> m_free;
    std::size_t m_kept = 0;
};

} // namespace

void PhotoArena::prepare(const std::vector<std::vector<std::size_t>> &arenas)
{
    // The blocks that documents of these pieces take, in the order they take them, backed as far as
    // the pieces reach; handed back to the pool when the arenas go.
    std::vector<PhotoArena> prepared(arenas.size());
    std::size_t taken = 0;
    for (std::size_t i = 0; i < arenas.size() && taken <= keptAtMost; ++i) {
        PhotoArena &arena = prepared[i];
        for (std::size_t size : arenas[i]) {
            const std::size_t blocks = arena.m_blocks.size();
            const Room room = arena.allocate(size);
            if (arena.m_blocks.size() != blocks) {
                taken += arena.m_capacity;
                if (taken > keptAtMost)
                    break; // the pool would not keep it
            }
            touchPages(room.data, size);
        }
    }
}

PhotoArena::Room PhotoArena::allocate(std::size_t size)
{
    constexpr std::size_t alignment = 16;
    size = (size + alignment - 1) / alignment * alignment;
    if (m_blocks.empty() || m_capacity - m_used < size) {
        // Blocks of one size, or a whole number of them for a very large photo, so they are reused.
        m_capacity = (size + blockSize - 1) / blockSize * blockSize;
        m_capacity = std::max(m_capacity, blockSize);
        m_blocks.push_back(BlockPool::instance().take(m_capacity));
        m_used = 0;
    }
    Room room{m_blocks.back(), m_blocks.back().get() + m_used};
    m_used += size;
    return room;
}

} // namespace rq::core

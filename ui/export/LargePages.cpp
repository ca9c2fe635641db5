#include "ui/export/LargePages.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

namespace rq::exporting {

void adviseLargePages(void *data, std::size_t size)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
    if (size < 2 * largePage)
        return;
    const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = (std::uintptr_t(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (std::uintptr_t(data) + size) & ~(pageSize - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(size)
#endif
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
            block = new char[capacity];
            adviseLargePages(block, capacity);
        }
        return std::shared_ptr<char[]>(block, [capacity](char *done) { instance().give(done, capacity); });
    }

private:
    void give(char *block, std::size_t capacity)
    {
        constexpr std::size_t keptAtMost = 64 * 1024 * 1024;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_kept + capacity <= keptAtMost) {
                m_free.emplace_back(block, capacity);
                m_kept += capacity;
                return;
            }
        }
        delete[] block;
    }

    std::mutex m_mutex;
    std::vector<std::pair<char *, std::size_t>> m_free;
    std::size_t m_kept = 0;
};

} // namespace

PhotoArena::Room PhotoArena::allocate(std::size_t size)
{
    constexpr std::size_t blockSize = 8 * 1024 * 1024;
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

} // namespace rq::exporting

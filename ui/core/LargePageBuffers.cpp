#include "ui/core/LargePageBuffers.h"

#include <cstdint>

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

// Only the pages wholly inside the buffer, in the system's page size: the ones it shares belong to
// others as well. The system itself puts large pages where whole ones fit in what is advised.
PageRange wholePagesIn(const void *data, std::size_t size)
{
    if (!data || size < smallestPrepared)
        return {};
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    return {(start + page - 1) & ~(page - 1), (start + size) & ~(page - 1)};
}

void advise(const PageRange &pages, int advice)
{
    if (!pages.empty())
        (void)madvise(reinterpret_cast<void *>(pages.from), pages.to - pages.from, advice);
}
#endif

} // namespace

void adviseLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    advise(wholePagesIn(data, size), MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void prepareLargeBuffer(void *data, std::size_t size)
{
    adviseLargePages(data, size);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    advise(wholePagesIn(data, size), MADV_POPULATE_WRITE);
#endif
}

} // namespace rq::core

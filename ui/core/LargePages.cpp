/*
 * Gives the Linux kernel madvise hints for large buffers. wholePagesIn rounds the start up and the
 * end down to a multiple of a page size, which must be a power of two for the mask, so only pages
 * wholly inside the buffer are advised; an empty range skips the call. Huge pages are asked for
 * over 2 MB blocks and pre-backing over system pages. Without the needed flags each function does
 * nothing.
 */
#include "ui/core/LargePages.h"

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

// Only the pages wholly inside the range: the ones it shares belong to others as well.
PageRange wholePagesIn(const void *data, std::size_t size, std::uintptr_t page)
{
    if (!data)
        return {};
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // With 4096-byte pages, start 0x1010 and size 0x3000 give from 0x2000 and to 0x4000: one whole
    // page.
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
    // Any buffer under 2 MB yields an empty range here, since no whole 2 MB block fits in it.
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

// Unlike prepareLargeBuffer there is no size floor, and the madvise result is ignored.
void backPagesAhead(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::uintptr_t page = pageSize();
    const PageRange pages = wholePagesIn(data, size, page);
    if (pages.empty())
        return;
    (void)madvise(reinterpret_cast<void *>(pages.from), pages.to - pages.from, MADV_POPULATE_WRITE);
    // One volatile read per page, after populating, so the compiler cannot drop the loads.
    const volatile unsigned char *bytes = reinterpret_cast<const unsigned char *>(pages.from);
    unsigned char sum = 0;
    for (std::uintptr_t at = 0; at < pages.to - pages.from; at += page)
        sum += bytes[at];
    (void)sum;
#else
    (void)data;
    (void)size;
#endif
}

} // namespace rq::core

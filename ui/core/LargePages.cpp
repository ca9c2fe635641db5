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

} // namespace

void adviseLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    if (!data || size < smallestPrepared)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = (start + size) & ~(largePage - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void prepareLargeBuffer(void *data, std::size_t size)
{
    adviseLargePages(data, size);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!data || size < smallestPrepared)
        return;
    // Only the pages wholly inside the buffer: the ones it shares belong to others as well.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + size) & ~(page - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

void prepareBufferAhead(void *data, std::size_t size)
{
    prepareLargeBuffer(data, size);
#if defined(__linux__)
    if (!data || size < smallestPrepared)
        return;
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const volatile unsigned char *bytes = static_cast<const unsigned char *>(data);
    unsigned char sum = 0;
    for (std::size_t at = 0; at < size; at += page)
        sum += bytes[at];
    (void)sum;
#endif
}

} // namespace rq::core

#include "ui/core/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rq::core {

namespace {

constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
// A smaller buffer cannot hold a whole large page.
constexpr std::size_t smallestAdvised = largePage;

} // namespace

void adviseLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || size < smallestAdvised)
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

} // namespace rq::core

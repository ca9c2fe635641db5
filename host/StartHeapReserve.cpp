#include "host/StartHeapReserve.h"

#include "ui/core/LargePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace rq::host {

#if defined(__GLIBC__) && defined(__linux__)

namespace {

// About what building the interface allocates before the first frame.
constexpr std::size_t reserveSize = std::size_t(3) << 20;
// Below the C library's threshold for giving an allocation a mapping of its own (128 KiB), so every
// block comes from the heap.
constexpr std::size_t blockSize = std::size_t(120) << 10;

// The block above the reserve, and the lock that keeps it in place while the heap below it is
// backed: while it is held, no part of the heap under it can go back to the system.
std::mutex fenceLock;
void *fence = nullptr;

struct Range
{
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};

// The heap's place in the process's memory, as the system lists it.
Range heapRange()
{
    Range heap;
    FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return heap;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]"))
            continue;
        unsigned long from = 0;
        unsigned long to = 0;
        if (std::sscanf(line, "%lx-%lx", &from, &to) == 2)
            heap = {from, to};
        break;
    }
    std::fclose(maps);
    return heap;
}

} // namespace

void reserveStartHeap()
{
    const std::lock_guard lock(fenceLock);
    if (fence)
        return;
    std::array<void *, reserveSize / blockSize> blocks{};
    for (void *&block : blocks)
        block = std::malloc(blockSize);
    // Held until the first frame: with it above them, the freed blocks stay in the heap as one free
    // block instead of joining its top, which free would hand back to the system at once.
    fence = std::malloc(blockSize);
    for (void *block : blocks)
        std::free(block);
}

void backStartHeap()
{
    const std::lock_guard lock(fenceLock);
    const auto above = reinterpret_cast<std::uintptr_t>(fence);
    const Range heap = heapRange();
    // Only the heap up to the end of the fence: the top above it may shrink at any free. A fence
    // outside the heap (the C library told to map blocks of this size on their own) holds nothing.
    if (!fence || above < heap.from || above >= heap.to)
        return;
    const std::uintptr_t to = std::min(heap.to, above + blockSize);
    core::backPagesAhead(reinterpret_cast<void *>(heap.from), to - heap.from);
}

void releaseStartHeap()
{
    const std::lock_guard lock(fenceLock);
    std::free(fence);
    fence = nullptr;
}

#else

void reserveStartHeap() {}
void backStartHeap() {}
void releaseStartHeap() {}

#endif

} // namespace rq::host

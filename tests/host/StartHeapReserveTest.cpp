// The start's heap reserve: reserving, backing the heap from another thread while this one
// allocates, and releasing change nothing in any allocation.
#include "host/StartHeapReserve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string patterned(std::size_t size, int seed)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = char((i * 131 + std::size_t(seed)) % 251);
    return text;
}

// Heap blocks of several sizes, each holding a copy of its pattern to check against.
struct Blocks
{
    std::vector<std::unique_ptr<std::string>> held;
    std::vector<std::string> expected;

    void add(int count, int seed)
    {
        for (int i = 0; i < count; ++i) {
            const std::size_t size = std::size_t(16) << (i % 14); // 16 bytes to 128 KiB
            expected.push_back(patterned(size, seed + i));
            held.push_back(std::make_unique<std::string>(expected.back()));
        }
    }
    bool intact() const
    {
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (*held[i] != expected[i])
                return false;
        }
        return true;
    }
};

} // namespace

TEST(StartHeapReserve, ReservingBackingAndReleasingLeaveEveryAllocationAsItWas)
{
    Blocks blocks;
    blocks.add(40, 1);
    rq::host::reserveStartHeap();
    rq::host::reserveStartHeap(); // a second call keeps the first reserve
    blocks.add(200, 2);           // taken from the reserve
    std::thread backing(rq::host::backStartHeap);
    blocks.add(400, 3); // while the heap is backed
    blocks.held.erase(blocks.held.begin(), blocks.held.begin() + 100);
    blocks.expected.erase(blocks.expected.begin(), blocks.expected.begin() + 100);
    backing.join();
    EXPECT_TRUE(blocks.intact());

    rq::host::releaseStartHeap();
    rq::host::backStartHeap(); // after the release, nothing to back
    blocks.add(100, 4);
    EXPECT_TRUE(blocks.intact());
    rq::host::releaseStartHeap();
}

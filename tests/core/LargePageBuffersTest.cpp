#include "ui/core/LargePageBuffers.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace rq::core;

namespace {

constexpr std::size_t MiB = 1024 * 1024;

// Bytes that tell their position, so a shifted or dropped piece shows.
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed) % 251);
    return bytes;
}

#if defined(__linux__)
const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));

// How many of the whole pages inside the range the system holds in memory, and how many there are.
std::pair<std::size_t, std::size_t> residentPages(const void *data, std::size_t size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + size) & ~(page - 1);
    if (to <= from)
        return {0, 0};
    std::vector<unsigned char> present((to - from) / page);
    if (::mincore(reinterpret_cast<void *>(from), to - from, present.data()) != 0)
        return {0, present.size()};
    std::size_t resident = 0;
    for (unsigned char p : present)
        resident += p & 1;
    return {resident, present.size()};
}

// Memory fresh from the system that nothing has touched yet.
struct FreshMapping
{
    explicit FreshMapping(std::size_t bytes) : size(bytes)
    {
        data = static_cast<char *>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~FreshMapping()
    {
        if (data != MAP_FAILED)
            ::munmap(data, size);
    }
    std::size_t size;
    char *data;
};

// Whether the mapping holding `address` is marked for large pages ("hg" among its flags).
bool markedForLargePages(const void *address)
{
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find('-'))
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + ' ').find(" hg ") != std::string::npos;
    }
    return false;
}
#endif

} // namespace

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// Preparing backs every page of the buffer before anything writes to it, and changes none of its
// bytes, whether the buffer starts and ends inside a page or spans large pages.
TEST(LargePageBuffers, PreparingBacksEveryPageAndKeepsTheBytes)
{
    const struct
    {
        const char *name;
        std::function<void(void *, std::size_t)> prepare;
    } helpers[] = {{"prepareLargeBuffer", prepareLargeBuffer}};
    for (const auto &helper : helpers) {
        SCOPED_TRACE(helper.name);
        FreshMapping fresh(6 * MiB);
        ASSERT_NE(fresh.data, MAP_FAILED);
        ASSERT_EQ(residentPages(fresh.data, fresh.size).first, 0u);
        helper.prepare(fresh.data + 123, fresh.size - 123);
        const auto [resident, pages] = residentPages(fresh.data + 123, fresh.size - 123);
        EXPECT_EQ(resident, pages);

        QByteArray bytes = pattern(qsizetype(5 * MiB + 77), 1);
        const QByteArray before = bytes;
        helper.prepare(bytes.data() + 5, std::size_t(bytes.size() - 5));
        EXPECT_TRUE(bytes == before);
    }
}
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Advice marks the whole pages inside a buffer for large pages, leaves a page it only shares as it
// was, and takes nothing ahead; a buffer too small to pay for it is left as it is.
TEST(LargePageBuffers, AdviceMarksLargePagesAndTakesNothingAhead)
{
    FreshMapping fresh(16 * MiB);
    ASSERT_NE(fresh.data, MAP_FAILED);
    char *inner = fresh.data + page;
    ASSERT_FALSE(markedForLargePages(inner));
    adviseLargePages(fresh.data + 123, fresh.size - 123);
    EXPECT_TRUE(markedForLargePages(inner));
    EXPECT_FALSE(markedForLargePages(fresh.data));
    EXPECT_EQ(residentPages(fresh.data, fresh.size).first, 0u);

    FreshMapping small(64 * 1024);
    adviseLargePages(small.data, small.size);
    EXPECT_FALSE(markedForLargePages(small.data));
}
#endif

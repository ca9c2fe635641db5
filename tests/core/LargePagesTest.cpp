#include "ui/core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace rq::core;

namespace {

struct FreeDeleter
{
    void operator()(unsigned char *bytes) const { std::free(bytes); }
};

// Preparing a buffer backs its pages; it never changes what is in them, whether the buffer is too
// small to be prepared, starts and ends inside a page, or spans large pages.
TEST(LargePagesTest, PreparingABufferLeavesItsBytesAsTheyAre)
{
    using Prepare = void (*)(void *, std::size_t);
    for (const Prepare prepare : {Prepare(prepareLargeBuffer), Prepare(backPagesAhead)}) {
        for (const std::size_t size : {std::size_t(0), std::size_t(100), std::size_t(300) << 10, std::size_t(5) << 20}) {
            SCOPED_TRACE(testing::Message() << "size " << size);
            const std::size_t offset = 123; // not on a page boundary
            std::unique_ptr<unsigned char, FreeDeleter> block(static_cast<unsigned char *>(std::malloc(size + offset + 1)));
            ASSERT_TRUE(block);
            std::vector<unsigned char> expected(size + offset + 1);
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = block.get()[i] = static_cast<unsigned char>((i * 131 + 7) % 251);
            prepare(block.get() + offset, size);
            EXPECT_EQ(std::vector<unsigned char>(block.get(), block.get() + expected.size()), expected);
        }
    }
    backPagesAhead(nullptr, std::size_t(1) << 20);
}

} // namespace

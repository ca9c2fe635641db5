#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace rq::exporting {

// Asks the system to back a large buffer that is about to be filled with pages of 2 MiB: a few page
// faults for megabytes of fresh memory instead of one every 4 KiB. Nothing happens for small buffers
// or where the system has no such advice.
void adviseLargePages(void *data, std::size_t size);

// Room for the decoded photos of one document, handed out from blocks of at least 8 MiB in large
// pages. A photo decoded into memory of its own would take a fresh mapping from the system, faulted
// in page by page, on the first export of a process. The blocks live as long as the arena and every
// holder of a block that `allocate` returned; then up to 64 MiB of them wait for the next document.
class PhotoArena
{
public:
    struct Room
    {
        std::shared_ptr<const char[]> block;
        char *data = nullptr;
    };
    Room allocate(std::size_t size);

private:
    std::vector<std::shared_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

} // namespace rq::exporting

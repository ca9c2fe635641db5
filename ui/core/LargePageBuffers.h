#pragma once

// Buffers of many megabytes that the program fills at once: a file read whole, a long string of a
// project, the bytes of an exported PDF and the photos decoded for it. Memory fresh from the system
// is backed page by page the first time it is touched, one fault of several microseconds for each
// 4 KB: 100 MB take some 25,000. On Linux these helpers ask for 2 MB pages (a few dozen faults for
// 100 MB) and back memory ahead of its use, on a thread that is idle anyway. On other systems they
// do nothing beyond allocating: the buffers work the same, only without the advice.

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace rq::core {

// Buffers under a quarter of a megabyte are left as they are: the faults saved do not pay for the
// calls.

// Backs the whole large pages inside the buffer with large pages when they are first touched.
// Nothing is taken before it is touched.
void adviseLargePages(void *data, std::size_t size);

// For a buffer about to be filled whole with bytes already at hand (a file read whole, a long string
// copied out of a text): large pages as above, and every page backed at once, with one call.
void prepareLargeBuffer(void *data, std::size_t size);


// The bytes of a large file written from start to end and then handed over whole, without a copy.
// A buffer of two large pages or more is advised before anything touches it. Writing past
// `expected` still works, in ordinary memory.
class LargePageFileBuffer
{
public:
    // Takes the buffer that `prepare` made ready, when there is one with room for `expected` bytes.
    explicit LargePageFileBuffer(qsizetype expected);

    void append(const char *data, qsizetype size) { m_bytes.append(data, size); }
    qsizetype size() const { return m_bytes.size(); }
    // How many bytes fit before the buffer has to grow.
    qsizetype room() const { return m_bytes.capacity(); }
    // The bytes written, where they were written; the buffer is empty afterwards.
    QByteArray take() { return std::exchange(m_bytes, QByteArray()); }

    // Makes a buffer for about `expected` bytes and has the system back all of it now, for the next
    // buffer of at most that size to take. Meant for a worker thread, while the user is still busy
    // with something else.
    static void prepare(qsizetype expected);

private:
    struct Fresh
    {
    };
    LargePageFileBuffer(qsizetype expected, Fresh);

    QByteArray m_bytes;
};

// Room for the decoded photos of one document (and for the PDF writer's own pieces), handed out from
// blocks of at least 8 MiB in large pages. A photo decoded into memory of its own would take a fresh
// mapping from the system, faulted in page by page, on the first export of a process. The blocks
// live as long as the arena and every holder of a block that `allocate` returned; then up to 64 MiB
// of them wait for the next document.
class PhotoArena
{
public:
    struct Room
    {
        std::shared_ptr<const char[]> block;
        char *data = nullptr;
    };
    Room allocate(std::size_t size);

    // Has the system back, now, the blocks that arenas alive at the same time take for pieces of
    // these sizes (one list per arena, in the order they are asked for), up to what the pool keeps
    // for the next document, so that the next document finds them ready.
    static void prepare(const std::vector<std::vector<std::size_t>> &arenas);

private:
    std::vector<std::shared_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

} // namespace rq::core

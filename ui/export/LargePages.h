#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace rq::exporting {

// The bytes of a large file written from start to end and then handed over whole. They are laid in
// memory fresh from the system on a large-page boundary, advised before anything touches it, so that
// megabytes cost a few page faults. (The first large page of the allocation holds its bookkeeping,
// already touched in small pages, so the file begins on the next one; that page is only reserved,
// never used.) Writing past `expected` still works, in ordinary memory.
class LargePageFileBuffer
{
public:
    // Takes the buffer that `prepare` made ready, when there is one with room for `expected` bytes.
    explicit LargePageFileBuffer(qsizetype expected);
    LargePageFileBuffer(LargePageFileBuffer &&other) noexcept
        : m_bytes(std::exchange(other.m_bytes, QByteArray())), m_lead(std::exchange(other.m_lead, 0))
    {
    }
    LargePageFileBuffer &operator=(LargePageFileBuffer &&other) noexcept
    {
        m_bytes = std::exchange(other.m_bytes, QByteArray());
        m_lead = std::exchange(other.m_lead, 0);
        return *this;
    }

    void append(const char *data, qsizetype size) { m_bytes.append(data, size); }
    qsizetype size() const { return m_bytes.size() - m_lead; }
    // How many bytes fit before the buffer has to grow.
    qsizetype room() const { return m_bytes.capacity() - m_lead; }
    // The bytes written, without a copy; the buffer is empty afterwards.
    QByteArray take();

    // Makes a buffer for about `expected` bytes and has the system back all of it now, for the next
    // buffer of at most that size to take. Meant for a worker thread, while the user is still busy
    // with something else: memory fresh from the system is slow to touch the first time.
    static void prepare(qsizetype expected);

private:
    struct Fresh
    {
    };
    LargePageFileBuffer(qsizetype expected, Fresh);
    void touch(qsizetype size); // the first `size` bytes of the file

    QByteArray m_bytes;
    qsizetype m_lead = 0; // reserved bytes in front of the file
};

// Room for the decoded photos of one document (and for the PDF writer's own pieces), handed out from
// blocks of at least 8 MiB in large pages. A photo decoded into memory of its own would take a fresh mapping from the system, faulted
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

    // Has the system back, now, the blocks that arenas alive at the same time take for pieces of
    // these sizes (one list per arena, in the order they are asked for), up to what the pool keeps
    // for the next document, so that the next document finds them ready.
    static void prepare(const std::vector<std::vector<std::size_t>> &arenas);

private:
    std::vector<std::shared_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

} // namespace rq::exporting

#pragma once

#include <cstddef>

namespace rq::core {

// Filling fresh memory page by page takes one page fault per 4 KB, and each can cost several
// microseconds: 100 MB take some 25,000. These ask the system to do better for a freshly allocated
// buffer of a quarter of a megabyte or more; a system that cannot ignores them, and small buffers
// are left as they are.

// Backs the whole large pages inside the buffer with large pages when they are first touched: a few
// dozen faults for 100 MB. Nothing is taken before it is touched.
void adviseLargePages(void *data, std::size_t size);

// For a buffer about to be filled whole with bytes already at hand (a file read whole, a long string
// copied out of a text): large pages as above, and the rest faulted in with one call, at once.
void prepareLargeBuffer(void *data, std::size_t size);

// For memory that another thread is about to use, called on a thread of its own: every whole page
// in the range faulted in with one call, then one byte of each read. On some systems, virtual
// machines among them, the first access to a freshly backed page is as slow again as its fault was;
// the read takes that here as well, so the other thread finds every page ready. A page that the
// process shared with a child it forked becomes its own again. Nothing is written; no large pages.
void backPagesAhead(void *data, std::size_t size);

} // namespace rq::core

#pragma once

// Buffers of many megabytes that the program fills at once: a file read whole, a long string of a
// project. Memory fresh from the system is backed page by page the first time it is touched, one
// fault of several microseconds for each small page: 100 MB take some 25,000. On Linux these helpers
// ask the system to back such buffers with its large pages where it can (a few dozen faults for
// 100 MB), and back memory ahead of its use. On other systems they do nothing: the buffers work the
// same, only without the advice.

#include <cstddef>

namespace rq::core {

// Buffers under a quarter of a megabyte are left as they are: the faults saved do not pay for the
// calls.

// Lets the system back the buffer with large pages when it is first touched. Nothing is taken
// before it is touched.
void adviseLargePages(void *data, std::size_t size);

// For a buffer about to be filled whole with bytes already at hand (a file read whole, a long string
// copied out of a text): large pages as above, and every page backed at once, with one call.
void prepareLargeBuffer(void *data, std::size_t size);

} // namespace rq::core

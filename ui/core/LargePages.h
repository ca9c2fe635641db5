#pragma once

#include <cstddef>

namespace rq::core {

// Asks the system to back a freshly allocated buffer of many megabytes with large pages before it
// is filled (a file read whole, an inflated entry, a long string copied out of it). Filling 100 MB
// of small pages takes some 25,000 page faults, each of which can cost several microseconds; large
// pages take a few dozen. Only the whole large pages inside the buffer are affected, and a system
// without them ignores the request. Small buffers are left as they are.
void adviseLargePages(void *data, std::size_t size);

} // namespace rq::core

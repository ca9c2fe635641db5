#pragma once

namespace rq::host {

// While the program starts, the main thread allocates a few megabytes on its heap to build the
// interface, and each new page of it costs a page fault; on some virtual machines the first access
// to the page is as slow again. When the session bus attempt forks the process (see
// SessionBusWarmup), every page the heap holds is shared with the child until it is written, and
// the main thread's next write to each takes another fault. These move that work to another thread:
// the heap grows by a reserve at once, held free, and a thread backs the heap up to the reserve's
// end after the attempt, while the main thread builds the interface into it. Only with the GNU C
// library on Linux; elsewhere they do nothing.

// On the main thread, before anything else: grows the heap by the reserve and keeps it free for the
// allocations that follow.
void reserveStartHeap();

// On any thread, after the session bus attempt: backs every page of the heap up to the reserve's
// end, the reserve with it. Does nothing once the reserve is released.
void backStartHeap();

// On the main thread, once the first frame is out: the reserve's unused part may go back to the
// system as any free memory does.
void releaseStartHeap();

} // namespace rq::host

#pragma once

namespace rq::host {

// Before the first frame the main thread runs a great deal of Qt's code for the first time, and on
// Linux each first touch of a code page costs a page fault, one for every few pages. The pages are
// almost always in the page cache already (every Qt program uses them), so a thread of its own maps
// the read-only parts of the Qt libraries and of the program into the process in a few calls while
// the main thread starts; the main thread then finds them mapped. Nothing is read or changed; where
// the kernel lacks the call, nothing happens. Call first thing in the process.
void startCodePrefetch();

} // namespace rq::host

#pragma once

#include <thread>

class QWidget;

namespace rq::host {

// The first frame is painted into the window's backing store, a shared-memory image of the window's
// size that the display server gives the process; on Linux every page of it costs a page fault the
// first time it is written, about a thousand of them for a window of 1200 x 800, which the first paint
// would wait for. Built before the interface, this creates the window's native surface and backing
// store at the window's size, and a thread of its own backs the image's pages and reads a byte of
// each while the main thread builds the interface. The pages' contents are not changed. Nothing
// happens where the surface is not an image in this process's memory.
class SurfaceWarmup
{
public:
    explicit SurfaceWarmup(QWidget *window);
    ~SurfaceWarmup();

    SurfaceWarmup(const SurfaceWarmup &) = delete;
    SurfaceWarmup &operator=(const SurfaceWarmup &) = delete;

private:
    std::thread m_thread;
};

} // namespace rq::host

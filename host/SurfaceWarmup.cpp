#include "host/SurfaceWarmup.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <system_error>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rq::host {

namespace {

#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)

// Backs the pages of [bytes, bytes + size). Should the window be resized before this is done, Qt
// unmaps the image and the call fails or backs memory that took its place; neither changes content.
void backPages(const uchar *bytes, std::size_t size)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

#endif

} // namespace

SurfaceWarmup::SurfaceWarmup(QWidget *window)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    window->winId();
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    store->resize(window->size());
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    const uchar *bytes = image->constBits();
    const auto size = static_cast<std::size_t>(image->sizeInBytes());
    if (!bytes || size == 0)
        return;
    try {
        m_thread = std::thread(backPages, bytes, size);
    } catch (const std::system_error &) {
        // The first paint backs the pages itself.
    }
#else
    Q_UNUSED(window);
#endif
}

SurfaceWarmup::~SurfaceWarmup()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace rq::host

#include "host/SurfaceWarmup.h"

#include "ui/core/LargePages.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <system_error>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace rq::host {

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
        // Backing the pages does not change them, so the bits are taken without a detach. Should the
        // window be resized before this is done, Qt unmaps the image and the call fails or backs the
        // memory that took its place; neither changes content.
        m_thread = std::thread(core::backPagesAhead, const_cast<uchar *>(bytes), size);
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

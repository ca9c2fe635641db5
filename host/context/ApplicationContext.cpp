/*
 * Builds the application context from the fixed configuration, the embedded files, the capability
 * set and the window icon. It runs on the context thread, where any exception thrown here is
 * caught, and start-up then ends.
 */
#include "host/context/ApplicationContext.h"

#include <QImage>

#include <stdexcept>

namespace rq::context {

// Data that is not a PNG, or not exactly 32 x 32, throws. Copying width times 4 bytes from each
// row leaves out any padding at the end of a scan line.
WindowIcon decodeWindowIcon(const QByteArray &png)
{
    QImage image = QImage::fromData(png, "PNG");
    if (image.width() != WindowIcon::width || image.height() != WindowIcon::height)
        throw std::runtime_error("the application icon is not a 32 x 32 image");
    image = image.convertToFormat(QImage::Format_RGBA8888);
    WindowIcon icon;
    icon.rgba.reserve(WindowIcon::width * WindowIcon::height * 4);
    for (int y = 0; y < image.height(); ++y)
        icon.rgba.append(reinterpret_cast<const char *>(image.constScanLine(y)), WindowIcon::width * 4);
    return icon;
}

ApplicationContext build_context(EmbeddedFiles embedded)
{
    ApplicationContext context;
    context.configuration = appConfiguration();
    context.package = packageFacts();
    const QByteArray iconPixels = applicationIconRgba();
    // Raw pixels are used only when there are exactly 32 × 32 × 4 = 4096 bytes of them; otherwise
    // the PNG is decoded instead.
    if (iconPixels.size() == WindowIcon::width * WindowIcon::height * 4)
        context.windowIcon.rgba = QByteArray(iconPixels.constData(), iconPixels.size());
    else
        context.windowIcon = decodeWindowIcon(applicationIconPng());
    context.embedded = std::move(embedded);
    context.capabilities = programCapabilitySet();
    context.security = pageSecuritySettings();
    return context;
}

} // namespace rq::context

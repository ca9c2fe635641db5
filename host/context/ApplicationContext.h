#pragma once

#include "host/context/AppConfiguration.h"
#include "host/context/CapabilitySet.h"
#include "host/context/EmbeddedFileTable.h"

#include <QByteArray>

namespace rq::context {

// The default window icon: 32 x 32 pixels of straight RGBA, rows top to bottom.
struct WindowIcon
{
    static constexpr int width = 32;
    static constexpr int height = 32;
    QByteArray rgba; // width * height * 4 bytes
};

// Everything the host knows before the window opens, built once at start.
struct ApplicationContext
{
    AppConfiguration configuration;
    PackageFacts package;
    WindowIcon windowIcon;
    EmbeddedFiles embedded;
    CapabilitySet capabilities;
    PageSecuritySettings security;
};

// Builds the context around the embedded files handed in; every other part is a constant.
ApplicationContext build_context(EmbeddedFiles embedded);

// The window icon decoded from the PNG of the 32 x 32 application icon.
WindowIcon decodeWindowIcon(const QByteArray &png);

} // namespace rq::context

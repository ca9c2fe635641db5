#pragma once

#include <QPixmap>

namespace rq::shell {

// The logo image of the embedded table at `size` pixels with rounded corners; null when not served.
QPixmap logoPixmap(int size, int cornerRadius, qreal devicePixelRatio = 1.0);

} // namespace rq::shell

#pragma once

namespace rq::testing {

// Serves the embedded interface files (style sheet, logo, fonts, icons) to the interface through
// rq::platform::fetchAsset, as the host does at start. Safe to call more than once.
void installEmbeddedAssets();

} // namespace rq::testing

/*
 * Installs one embedded asset source that lives as long as the program. The function-local statics
 * build it on the first call only, so later calls install the same source again.
 */
#include "tests/support/EmbeddedAssets.h"

#include "host/context/EmbeddedAssetSource.h"

namespace rq::testing {

void installEmbeddedAssets()
{
    static const context::EmbeddedFiles files = context::embeddedFiles();
    static const context::EmbeddedAssetSource source(files.table);
    platform::installAssetSource(&source);
}

} // namespace rq::testing

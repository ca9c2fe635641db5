#pragma once

#include "host/context/EmbeddedFileTable.h"
#include "ui/platform/AssetSource.h"

namespace rq::context {

// The interface's view of the embedded files: served by the same rules as the start page, except that a
// path naming no file yields nothing instead of the start page, so a missing icon shows as missing.
class EmbeddedAssetSource : public platform::AssetSource
{
public:
    explicit EmbeddedAssetSource(const EmbeddedFileTable &table) : m_table(table) {}
    std::optional<platform::Asset> fetch(const QString &path) const override;

private:
    const EmbeddedFileTable &m_table;
};

// Makes the fonts of the table ("/fonts/*.woff") known to the application; call once the
// application object exists. Returns how many were registered.
int registerEmbeddedFonts(const EmbeddedFileTable &table);

} // namespace rq::context

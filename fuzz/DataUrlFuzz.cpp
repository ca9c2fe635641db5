// Data URLs as the program takes them from a project: split into type and bytes, and decoded as a
// photo for the PDF (kind told by the leading bytes, then decoded or re-encoded).
#include "fuzz/FuzzSupport.h"

#include "ui/core/Base64.h"
#include "ui/export/PdfImage.h"

#include <optional>
#include <string_view>

using namespace rq;

namespace {

// What the PDF export does with a photo's data URL: the text after the first comma is Base64.
void preparePhotoOf(std::string_view url)
{
    const std::size_t comma = url.find(',');
    if (comma == std::string_view::npos)
        return;
    const std::optional<QByteArray> bytes = core::decodeBase64(url.substr(comma + 1));
    if (!bytes)
        return;
    exporting::detectImageKind(*bytes);
    const exporting::PreparedImage prepared = exporting::preparePhoto(*bytes);
    fuzz::check(bool(prepared.image) != !prepared.error.isEmpty(), "a photo is either prepared or refused with a reason");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char *>(data), size);
    if (const std::optional<core::DataUrlParts> parts = core::parseDataUrl(url)) {
        const std::string remade = core::makeDataUrl(parts->mimeType, parts->bytes);
        const std::optional<core::DataUrlParts> again = core::parseDataUrl(remade);
        fuzz::check(again && again->mimeType == parts->mimeType && again->bytes == parts->bytes,
                    "a data URL made from the parts reads back as them");
    }
    preparePhotoOf(url);
    // The raw bytes as a photo too, so that the image decoders see inputs without Base64 around them.
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    exporting::detectImageKind(raw);
    exporting::preparePhoto(raw);
    return 0;
}

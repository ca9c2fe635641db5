// The PDF export of a project record read from JSON: its script (read as the editor reads a stored
// script), metadata, lists and photos laid out and written, every section included.
#include "fuzz/FuzzSupport.h"

#include "ui/core/Json.h"
#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/export/PdfExport.h"

#include <stdexcept>
#include <string_view>

using namespace rq;

namespace {

// The document the editor shows for a stored script, which is what the export dialog hands over.
core::Value scriptOf(const core::Value &stored)
{
    if (stored.isString() && !stored.toStdString().empty())
        return editor::readScriptHtml(stored.toQString());
    if (stored.isObject())
        return script::readScriptDocument(stored).value_or(script::emptyScriptDocument());
    static const core::Value sample = editor::readScriptHtml(script::sampleScript());
    return sample;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    core::Value record;
    try {
        record = core::parseJson(core::decodeUtf8Lossy(std::string_view(reinterpret_cast<const char *>(data), size)));
    } catch (const core::JsonParseError &) {
        return 0;
    }
    exporting::PdfExportOptions options;
    options.includeCharacters = options.includeLocations = options.includeProps = true;
    QByteArray pdf;
    try {
        pdf = exporting::buildPdf(record, scriptOf(record["scriptContent"]), options);
    } catch (const std::runtime_error &) {
        return 0; // the writer's own failure, logged by the export
    }
    fuzz::check(pdf.startsWith("%PDF-1.3") && pdf.contains("%%EOF"), "the export yields a whole PDF file");
    return 0;
}

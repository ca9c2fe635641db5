// The HTML reader, as it reads a stored HTML script or pasted markup. The document it yields is
// the editor's own: written as HTML (the clipboard's form) and read again, it is the same document.
#include "fuzz/FuzzSupport.h"

#include "ui/core/Json.h"
#include "ui/editor/ScriptHtml.h"

using namespace rq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    editor::looksLikeMarkup(html);
    const core::Value document = editor::readScriptHtml(html);
    fuzz::check(document.isObject(), "the reader yields a document");
    const core::Value again = editor::readScriptHtml(editor::writeScriptHtml(document));
    fuzz::check(core::writeJson(again) == core::writeJson(document), "writing and reading again gives the same document");
    return 0;
}

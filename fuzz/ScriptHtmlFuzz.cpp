// The HTML reader, as it reads a stored HTML script or pasted markup; the document it yields is
// written as HTML (the clipboard's form) and read again.
#include "fuzz/FuzzSupport.h"

#include "ui/editor/ScriptHtml.h"

using namespace rq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    editor::looksLikeMarkup(html);
    const core::Value document = editor::readScriptHtml(html);
    fuzz::check(document.isObject(), "the reader yields a document");
    editor::readScriptHtml(editor::writeScriptHtml(document));
    return 0;
}

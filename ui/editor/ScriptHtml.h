#pragma once

#include "ui/core/Value.h"

#include <QString>

namespace rq::editor {

// Reads HTML of any shape into a document: the screenplay kinds from divs of exactly their class,
// the standard kinds from their elements, marks from tags and styles, mentions from spans; whatever
// matches nothing contributes its content, and loose text becomes paragraphs. A list item outside a
// list stands in a bulleted list of its own, so that the document's HTML form reads back as the
// same document.
core::Value readScriptHtml(const QString &html);

// Whether a text looks like markup worth reading as HTML (pasting).
bool looksLikeMarkup(const QString &text);

// The HTML form of a document (the clipboard's rich text).
QString writeScriptHtml(const core::Value &document);

} // namespace rq::editor

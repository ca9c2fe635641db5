#pragma once

#include <QByteArray>

namespace rq::editor {

// Markup whose elements nest no deeper than `maxDepth`: start tags that would open an element
// deeper are left out with their end tags, and their text stays where it stands. Markup that
// already keeps to the depth comes back unchanged. The depth is counted from the tags as written:
// void and self-closing elements open nothing, raw text (scripts, styles) and comments hold no tags,
// and a list item, paragraph, table cell or row, option or description item closes an open one of
// its own kind, as the HTML parser does.
QByteArray limitHtmlNesting(const QByteArray &utf8, int maxDepth);

} // namespace rq::editor

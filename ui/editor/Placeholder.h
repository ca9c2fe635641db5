#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextBlock>

class QPainter;

namespace rq::editor {

class ScriptTextDocument;

// The placeholder of an empty block: which block shows one, its text, and where it is drawn.
// Places are in document coordinates.

// Whether every block of the document is empty.
bool isDocumentEmpty(const ScriptTextDocument &document);

// The block whose placeholder shows while the selection's anchor is at `anchor`; invalid when none
// shows. An empty screenplay block outside quotations and lists shows its kind's placeholder; an
// empty paragraph shows one only as the first block of an otherwise empty document.
QTextBlock placeholderBlock(const ScriptTextDocument &document, int anchor);

QString placeholderText(const QTextBlock &block);

// The area that the placeholder of `block` covers as drawn, in the block's width; empty while the
// block is not laid out.
QRect placeholderArea(const ScriptTextDocument &document, const QTextBlock &block);

// Draws the placeholder of `block` on a painter in viewport coordinates, the document scrolled by
// `offset`.
void paintPlaceholder(QPainter &painter, const ScriptTextDocument &document, const QTextBlock &block,
                      const QPoint &offset);

} // namespace rq::editor

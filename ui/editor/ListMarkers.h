#pragma once

#include "ui/core/Value.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vector>

class QPainter;
class QRect;
class QTextDocument;

namespace rq::editor {

class ScriptEditor;

// The marker of one list item, drawn at the first line of the item's first block.
struct ListMarker
{
    int blockNumber = -1;
    QString text;
};

// The bullet of a bulleted list inside `listsAround` other lists: a disc, then a circle, then a square.
QString bulletMarker(int listsAround);
// The number of a numbered list's item in the style of the list's `type` attribute ("1", "a", "A",
// "i", "I"; null or any other value numbers in decimal), followed by a full stop.
QString orderedMarker(int number, const core::Value &type);
// The markers of every list item of the document, in document order; numbered items count from
// their list's `start`.
std::vector<ListMarker> listMarkersOf(const QTextDocument &document);

// Paints the markers of the editor's list items: they hang to the left of the item's text, in the
// text's font and colour, and are drawn only; they are never part of the document, the clipboard
// or the exports. The markers are worked out again, when painted, after a change that adds or
// removes blocks or touches a block inside a container; typing elsewhere keeps them.
class ListMarkers : public QObject
{
    Q_OBJECT

public:
    explicit ListMarkers(ScriptEditor &editor);

    const std::vector<ListMarker> &markers() const;
    // `exposed` and the painter in document coordinates.
    void paint(QPainter &painter, const QRect &exposed) const;

private:
    void onContentsChange(int position, int charsRemoved, int charsAdded);

    QPointer<ScriptEditor> m_editor;
    mutable std::vector<ListMarker> m_markers;
    mutable bool m_stale = true;
    // At the last count: the blocks, and the numbers of those inside containers.
    mutable int m_blockCount = 0;
    mutable QSet<int> m_containedBlocks;
};

} // namespace rq::editor

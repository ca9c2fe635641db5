/*
 * Works out the marker text for each list item and paints it to the left of the item's first
 * block. listMarkersOf walks every block once. It pairs each list container with the item
 * container right after it, and numbers items per list id. ListMarkers caches that result and
 * marks it stale from contentsChange. It rebuilds lazily in markers() when paint asks. The cache
 * also keeps the numbers of blocks that had containers, so a later edit can tell whether it
 * touched a list.
 */
#include "ui/editor/ListMarkers.h"

#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace rq::editor {

using namespace script;

namespace {

bool isList(const QString &type)
{
    return type == QLatin1String(NodeType::bulletList) || type == QLatin1String(NodeType::orderedList);
}

// Counts in bijective base 26: 1 gives "a", 26 gives "z", 27 gives "aa", 28 gives "ab". Zero or a
// negative number gives an empty string.
QString alphabetic(int number, char first)
{
    QString letters;
    while (number > 0) {
        --number;
        letters.prepend(QChar(first + number % 26));
        number /= 26;
    }
    return letters;
}

QString roman(int number, bool upper)
{
    static const std::pair<int, const char *> numerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    QString text;
    // Greedy subtraction over the table: 1994 becomes m, cm, xc, iv, which reads "mcmxciv".
    for (const auto &[value, numeral] : numerals)
        for (; number >= value; number -= value)
            text += QLatin1String(numeral);
    return upper ? text.toUpper() : text;
}

} // namespace

QString bulletMarker(int listsAround)
{
    // The outermost list gets one glyph, the next level a second, and every deeper level a third.
    if (listsAround <= 0)
        return QStringLiteral("\u2022");
    if (listsAround == 1)
        return QStringLiteral("\u25E6");
    return QStringLiteral("\u25AA");
}

QString orderedMarker(int number, const core::Value &type)
{
    // A missing or non-string type counts as decimal. For example, number 3 with "i" gives "iii.",
    // and number 0 with "a" gives "0.".
    const std::string style = type.isString() ? type.toStdString() : std::string("1");
    QString text;
    // Letters and numerals exist for positive numbers only (numerals up to 3999); others stay decimal.
    if ((style == "a" || style == "A") && number > 0)
        text = alphabetic(number, style == "a" ? 'a' : 'A');
    else if ((style == "i" || style == "I") && number > 0 && number < 4000)
        text = roman(number, style == "I");
    else
        text = QString::number(number);
    return text + QLatin1Char('.');
}

std::vector<ListMarker> listMarkersOf(const QTextDocument &document)
{
    std::vector<ListMarker> markers;
    QSet<QString> itemsSeen;
    QHash<QString, int> itemsBefore; // by list id
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(ContainersProperty))
            continue;
        const QList<Container> containers = blockContainers(format);
        int listsAround = 0;
        // Containers run from outer to inner. Each list followed directly by a list item is one
        // list level. listsAround counts the levels outside the current pair, which sets the
        // bullet style.
        for (int i = 1; i < containers.size(); ++i) {
            const Container &list = containers.at(i - 1);
            const Container &item = containers.at(i);
            if (!isList(list.type) || item.type != QLatin1String(NodeType::listItem))
                continue;
            if (!itemsSeen.contains(item.id)) {
                // The item's first block carries its marker.
                itemsSeen.insert(item.id);
                // The index counts items already seen in this list. With start 3, the second item
                // gets 3 + 1 = 4. A fractional start such as 2.7 is floored to 2.
                const int index = itemsBefore[list.id]++;
                QString text;
                if (list.type == QLatin1String(NodeType::orderedList)) {
                    const double start = list.attrs["start"].toNumber(1);
                    text = orderedMarker(int(std::floor(start)) + index, list.attrs["type"]);
                } else {
                    text = bulletMarker(listsAround);
                }
                markers.push_back({block.blockNumber(), text});
            }
            ++listsAround;
        }
    }
    return markers;
}

ListMarkers::ListMarkers(ScriptEditor &editor) : QObject(&editor), m_editor(&editor)
{
    connect(editor.document(), &QTextDocument::contentsChange, this, &ListMarkers::onContentsChange);
    editor.addForegroundPainter([this](QPainter &painter, const QRect &exposed) { paint(painter, exposed); });
}

void ListMarkers::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    if (m_stale || !m_editor)
        return;
    const QTextDocument *doc = m_editor->document();
    // A change in the block count shifts block numbers, so every cached marker is treated as out
    // of date.
    if (doc->blockCount() != m_blockCount) {
        m_stale = true;
        return;
    }
    // With the same blocks, only a change to a block inside a container, now or before, can move
    // a marker.
    const QTextBlock last = doc->findBlock(position + std::max(charsAdded, charsRemoved));
    for (QTextBlock block = doc->findBlock(position); block.isValid(); block = block.next()) {
        // A block that has containers now, or had them at the last rebuild, can change a marker.
        // Typing in a plain paragraph outside any list leaves the cache alone.
        if (block.blockFormat().hasProperty(ContainersProperty) || m_containedBlocks.contains(block.blockNumber())) {
            m_stale = true;
            return;
        }
        if (block == last)
            break;
    }
}

const std::vector<ListMarker> &ListMarkers::markers() const
{
    if (m_stale && m_editor) {
        const QTextDocument *doc = m_editor->document();
        m_markers = listMarkersOf(*doc);
        m_blockCount = doc->blockCount();
        // The block numbers that had containers are recorded here for onContentsChange, which
        // compares against this record.
        m_containedBlocks.clear();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            if (block.blockFormat().hasProperty(ContainersProperty))
                m_containedBlocks.insert(block.blockNumber());
        m_stale = false;
    }
    return m_markers;
}

void ListMarkers::paint(QPainter &painter, const QRect &exposed) const
{
    if (!m_editor || markers().empty())
        return;
    QTextDocument *doc = m_editor->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QFont font = doc->defaultFont();
    const QFontMetricsF metrics(font, m_editor->viewport());
    // An outside marker ends one space before the item's text.
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    painter.save();
    painter.setFont(font);
    painter.setPen(m_editor->palette().color(QPalette::Text));
    for (const ListMarker &marker : m_markers) {
        const QTextBlock block = doc->findBlockByNumber(marker.blockNumber);
        const QTextLayout *lines = block.layout();
        if (!block.isValid() || !lines || lines->lineCount() == 0)
            continue;
        const QTextLine first = lines->lineAt(0);
        const QRectF bounds = layout->blockBoundingRect(block);
        const qreal textLeft = bounds.left() + block.blockFormat().leftMargin();
        const qreal top = lines->position().y() + first.y();
        const qreal width = metrics.horizontalAdvance(marker.text);
        const QRectF area(textLeft - space - width, top, width, first.height());
        if (!area.intersects(exposed))
            continue;
        // Text is drawn from its baseline, so the first line's ascent is added to its top.
        painter.drawText(QPointF(area.left(), top + first.ascent()), marker.text);
    }
    painter.restore();
}

} // namespace rq::editor

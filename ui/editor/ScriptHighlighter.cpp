/*
 * Applies display-only character formats chosen by block kind, then passes each block to an
 * optional extra formatter. highlightBlock builds one format for the block's kind and merges it
 * over the whole text through mergeFormat, which the extra formatter may also call. Setting a new
 * formatter rehighlights the whole document at once.
 */
#include "ui/editor/ScriptHighlighter.h"

#include "ui/script/ElementType.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QTextBlock>
#include <QTextDocument>

namespace rq::editor {

using namespace script;

ScriptHighlighter::ScriptHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

void ScriptHighlighter::setExtraFormatter(ExtraFormatter formatter)
{
    m_extra = std::move(formatter);
    rehighlight();
}

void ScriptHighlighter::mergeFormat(int start, int count, const QTextCharFormat &format)
{
    // Merged once for each run of characters that share a format (usually the whole range).
    const int end = start + count;
    // Example: characters 0–3 are plain and 4–9 are italic. Merging bold gives two runs, bold over
    // 0–3 and bold italic over 4–9, so each run keeps its own properties.
    for (int i = start; i < end;) {
        const QTextCharFormat current = this->format(i);
        int j = i + 1;
        while (j < end && this->format(j) == current)
            ++j;
        QTextCharFormat merged = current;
        merged.merge(format);
        setFormat(i, j - i, merged);
        i = j;
    }
}

void ScriptHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const QString kind = ScriptTextDocument::kindOf(block);
    QTextCharFormat f;
    bool any = false;
    if (kind == QLatin1String(NodeType::sceneHeading)) {
        f.setFontCapitalization(QFont::AllUppercase);
        f.setFontWeight(QFont::Bold);
        any = true;
    } else if (kind == QLatin1String(NodeType::character) || kind == QLatin1String(NodeType::transition)) {
        f.setFontCapitalization(QFont::AllUppercase);
        any = true;
    } else if (kind == QLatin1String(NodeType::heading)) {
        const int level = block.blockFormat().property(HeadingLevelProperty).toInt();
        // The cast is unchecked, so the highlighter must be attached to a ScriptTextDocument for
        // headings to work.
        const auto *doc = static_cast<const ScriptTextDocument *>(document());
        QFont font = doc->defaultFont();
        font.setPixelSize(headingPixelSize(level, doc->fontPixelSize()));
        font.setBold(true);
        // FontPropertiesSpecifiedOnly carries just the properties set on this font: the default
        // family, the heading size and bold.
        f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        any = true;
    } else if (kind == QLatin1String(NodeType::codeBlock)) {
        f.setFontFixedPitch(true);
        f.setFontFamilies({QStringLiteral("monospace")});
        any = true;
    }
    // Blocks of any other kind get no format of their own, but the extra formatter still runs for
    // them.
    if (any)
        mergeFormat(0, text.size(), f);
    if (m_extra)
        m_extra(*this, block, text);
}

} // namespace rq::editor

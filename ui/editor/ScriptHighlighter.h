#pragma once

#include <QObject>
#include <QSyntaxHighlighter>

#include <functional>

namespace rq::editor {

// The display layer of the script: upper case and weight by block kind, heading sizes, code text.
// None of it is part of the document. Further layers (spell checking) add formats through the
// extra formatter, which runs after the block's own formats and merges into them.
class ScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit ScriptHighlighter(QTextDocument *document);

    using ExtraFormatter = std::function<void(ScriptHighlighter &, const QTextBlock &, const QString &)>;
    void setExtraFormatter(ExtraFormatter formatter);
    // Merges a format into the block being highlighted (for the extra formatter).
    void mergeFormat(int start, int count, const QTextCharFormat &format);

protected:
    void highlightBlock(const QString &text) override;

private:
    ExtraFormatter m_extra;
};

} // namespace rq::editor

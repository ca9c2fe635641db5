#pragma once

#include "ui/core/Value.h"
#include "ui/editor/PageGeometry.h"

#include <QTextDocument>
#include <QTextBlock>
#include <QTextFormat>

#include <functional>
#include <vector>

class QTextCursor;

namespace rq::editor {

class CachedBlockNode;

// Every line of the script is a line box of this many times its text size.
inline constexpr double lineHeightFactor = 1.2;
// The text size of a heading of `level` (1 to 6) over the script's text size of `pixels`.
int headingPixelSize(int level, int pixels);

// Properties by which the text document carries the script's structure.
enum ScriptProperty {
    // Block format: the kind's type name; a heading's level; a code block's language (absent = null);
    // the containers (quotations, lists, list items) holding the block, outermost first.
    KindProperty = QTextFormat::UserProperty + 100,
    HeadingLevelProperty,
    CodeLanguageProperty,
    ContainersProperty,
    // Character format: the inline-code mark; the link mark's attributes as JSON text; a mention's
    // attributes as JSON text.
    MarkCodeProperty,
    LinkAttrsProperty,
    MentionAttrsProperty,
};
inline constexpr int MentionObjectType = QTextFormat::UserObject + 7;

// One container around a block: a quotation, a list or a list item. Blocks of the same container
// share its id.
struct Container
{
    QString id;
    QString type;
    core::Value attrs;
};
QList<Container> blockContainers(const QTextBlockFormat &format);
void setBlockContainers(QTextBlockFormat &format, const QList<Container> &containers);
QString newContainerId();

// In the text document a line break is this character inside its block, and a mention is one
// object character.
inline constexpr QChar lineBreakChar(0x2028);
inline constexpr QChar objectChar(0xFFFC);

// Text as it goes into one block: its line breaks become line-break characters, and an object
// character, which stands only for a mention, becomes U+FFFD.
QString blockTextFrom(QString text);

// The screenplay as a QTextDocument: one text block per leaf block of the script, inline marks as
// character formats, mentions as one object character each, line breaks as U+2028. Converts to
// and from the stored document; the stored form of each block is cached until the block changes,
// so converting a long script after a keystroke rebuilds only the blocks that changed.
class ScriptDocumentLayout;

class ScriptTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit ScriptTextDocument(QObject *parent = nullptr);

    // The text column's width, a page's width inside its margins: indents and widths of the blocks
    // are parts of it.
    static constexpr double textColumnWidth = PageGeometry{}.textWidth();

    // Replaces the whole content without an undo step (a freshly opened script).
    // `beforeLayout` runs when the content is in and the document has no layout yet.
    void loadScript(const core::Value &document, const std::function<void()> &beforeLayout = {});
    // Gives each block of a loaded script its display formats just before the block is first laid
    // out (set before loading).
    void setBlockFormatter(std::function<void(const QTextBlock &)> formatter) { m_formatBlock = std::move(formatter); }
    // The stored form of the whole document.
    core::Value toScript() const;
    // The stored form of a selection: the selected parts of its blocks.
    core::Value selectionToScript(const QTextCursor &cursor) const;
    // Inserts a document at the cursor, replacing its selection, the caret ending after it. Its first
    // block joins a line that holds text; in an empty line it takes that line's place with its own
    // kind. The text after the cursor ends the last block.
    void insertScript(QTextCursor &cursor, const core::Value &document);

    // Display: the text size that the block margins are measured in.
    void setFontPixelSize(int pixels);
    int fontPixelSize() const { return m_fontPixelSize; }

    // The kind of a block and changes of it with its display format, inside the caller's edit block.
    static QString kindOf(const QTextBlock &block);
    void setKind(QTextCursor &cursor, const QTextBlock &block, const QString &kind,
                 const core::Value &attrs = {}) const;
    QTextBlockFormat blockFormatFor(const QString &kind, const core::Value &attrs,
                                    const QList<Container> &containers) const;
    // Restyles every block for the current text size.
    void restyleAllBlocks();

    // Formats of the inline nodes.
    static QTextCharFormat charFormatForMarks(const core::Value &marks);
    static core::Value marksOf(const QTextCharFormat &format);
    static QTextCharFormat mentionFormat(const core::Value &attrs, const QTextCharFormat &marksFormat = {});
    static core::Value mentionAttrsOf(const QTextCharFormat &format);
    static bool isMention(const QTextCharFormat &format);

    // The stored form of one block (its leaf node, without containers), cached.
    core::Value blockNode(const QTextBlock &block) const;
    // Whether a block holds no text and no inline node.
    static bool isEmptyBlock(const QTextBlock &block) { return block.length() <= 1; }
    // The characters of the block's text nodes only (mentions and line breaks left out).
    static QString blockCharacters(const QTextBlock &block);

private:
    void invalidateBlocks(int position, int charsRemoved, int charsAdded);
    const CachedBlockNode &cachedBlock(const QTextBlock &block) const;
    core::Value buildBlockNode(const QTextBlock &block, int from, int to) const;
    core::Value assemble(const std::vector<std::pair<QList<Container>, core::Value>> &leaves) const;
    void insertInline(QTextCursor &cursor, const core::Value &block, bool inCode) const;

    int m_fontPixelSize = 16;
    ScriptDocumentLayout *m_layout = nullptr;
    std::function<void(const QTextBlock &)> m_formatBlock;
};

} // namespace rq::editor

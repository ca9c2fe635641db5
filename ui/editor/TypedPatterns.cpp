/*
 * Turns Markdown-like patterns into formatting in the script's text document, both as they are
 * typed and across pasted text. After each typed character, applyTypedPattern tries the block
 * patterns at the start of a block (through TypedBlockStart), then an address before the caret,
 * then a mark pattern around text, and hands the first conversion that matches to the caller's
 * PatternStep as one edit. linkAddresses and applyMarkPatterns apply the same address and mark
 * rules across a pasted range, and they share the markMarkers table and the rangeHas fragment test
 * with the typed path. Enter on a code fence goes through codeFenceLanguage and
 * turnFenceIntoCodeBlock. PatternUndo keeps the caret position and document revision that
 * Backspace compares against.
 */
#include "ui/editor/TypedPatterns.h"

#include "ui/editor/BlockStructure.h"
#include "ui/editor/InlineFormats.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptTextDocument.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

// Whether any character between two positions of one block carries the format property.
bool rangeHas(const QTextBlock &block, int from, int to, int property)
{
    // Overlap test per fragment: a fragment at 10 of length 5 covers 10 to 14, so it meets a range
    // from 14 to 20 (10 < 20 and 15 > 14) but not one from 15 to 20.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() < to && fragment.position() + fragment.length() > from
            && fragment.charFormat().hasProperty(property))
            return true;
    }
    return false;
}

// Text between two markers takes a mark, as it is typed or pasted. Inline code comes first, so that
// markers inside it stay as they are.
struct MarkMarker
{
    const char *marker;
    const char *mark;
};
// The order of this table is the order in which the patterns are tried, typed and pasted alike. A
// pasted code span is marked first, and the later markers then skip it through the
// MarkCodeProperty check.
constexpr MarkMarker markMarkers[] = {
    {"`", MarkType::code}, {"**", MarkType::bold}, {"__", MarkType::bold}, {"~~", MarkType::strike}, {"*", MarkType::italic}, {"_", MarkType::italic},
};

// At the start of the text or after white space: the marker, text without the marker's character, the
// marker. Typed, the pattern ends at the caret; pasted, it may stand anywhere, but its text neither
// begins with white space nor runs over a line break or a mention.
QRegularExpression markPatternExpression(const MarkMarker &marker, bool typed)
{
    // m matches the whole marker literally and c its first character, which the inner text may not
    // contain. For "**" the typed pattern becomes (?:^|\s)(\*\*([^\*]+)\*\*)$, where group 1 is
    // the marked text with both markers and group 2 is the text between them.
    const QString m = QRegularExpression::escape(QLatin1String(marker.marker));
    const QString c = QRegularExpression::escape(QString(QLatin1Char(marker.marker[0])));
    if (typed)
        return QRegularExpression(QStringLiteral("(?:^|\\s)(%1([^%2]+)%1)$").arg(m, c));
    // The pasted form has no end anchor, so it matches anywhere in the block. (?!\s) keeps the
    // inner text from starting with white space, and the excluded line break and object characters
    // keep a match within one line and clear of mentions.
    return QRegularExpression(QStringLiteral("(?:^|\\s)(%1(?!\\s)([^%2%3%4]+)%1)").arg(m, c, QString(lineBreakChar), QString(objectChar)));
}

} // namespace

QString addressOf(const QString &word)
{
    // Schemes ignore letter case: "MAILTO:" is "mailto:".
    static const QRegularExpression withScheme(QStringLiteral("^(?:[a-zA-Z][a-zA-Z0-9+.-]*://|mailto:|tel:)\\S+$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression domain(
        QStringLiteral("^(?:[\\w-]+\\.)+[a-zA-Z]{2,}(?::\\d+)?(?:[/?#]\\S*)?$"));
    if (word.contains(objectChar) || word.contains(lineBreakChar))
        return {};
    if (withScheme.match(word).hasMatch())
        return isAllowedLinkAddress(word) ? word : QString();
    if (domain.match(word).hasMatch() && !word.contains(QLatin1Char('@')))
        return QStringLiteral("http://") + word;
    return {};
}

void setLink(QTextCursor &range, const QString &href)
{
    // The link format is built once from the default link attributes with the new href. Characters
    // that carry inline code keep their format, so a link never lands inside code.
    const Value attrs = defaultLinkAttrs().with("href", Value(href));
    const QTextCharFormat link = ScriptTextDocument::charFormatForMarks(Value::array({makeMark(MarkType::link, attrs)}));
    modifyCharFormats(range, [&](QTextCharFormat &f) {
        if (f.boolProperty(MarkCodeProperty))
            return;
        f.merge(link);
    });
}

// Works block by block from the one holding `from` up to `to`, and skips code blocks. Linking only
// changes formats and never text, so the positions found in earlier matches stay valid.
void linkAddresses(QTextDocument *doc, int from, int to)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        if (ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::codeBlock))
            continue;
        const QString text = block.text();
        auto it = words.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            QString word = m.captured();
            int start = block.position() + int(m.capturedStart());
            // Example: "(example.com)." is trimmed to "example.com", and its start moves one
            // character right past the parenthesis.
            if (word.startsWith(QLatin1Char('('))) {
                word.remove(0, 1);
                ++start;
            }
            while (!word.isEmpty() && QStringLiteral(".,;:!?)").contains(word.back()))
                word.chop(1);
            // Only words lying wholly inside the pasted range are linked. A word already linked
            // anywhere in its span is left alone.
            if (start < from || start + word.size() > to)
                continue;
            const QString href = addressOf(word);
            if (href.isEmpty() || rangeHas(block, start, start + int(word.size()), LinkAttrsProperty))
                continue;
            QTextCursor range(doc);
            range.setPosition(start);
            range.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
            setLink(range, href);
        }
    }
}

// `end` is a cursor, so its position shrinks as markers are removed. The block loop and the range
// checks therefore read end.position() afresh each time instead of a fixed number.
void applyMarkPatterns(QTextDocument *doc, int from, const QTextCursor &end)
{
    for (const MarkMarker &marker : markMarkers) {
        const QRegularExpression expression = markPatternExpression(marker, false);
        const int markerLength = int(std::strlen(marker.marker));
        for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < end.position();
             block = block.next()) {
            if (ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::codeBlock))
                continue;
            const int base = block.position();
            QList<QRegularExpressionMatch> matches;
            for (auto it = expression.globalMatch(block.text()); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const int whole = base + int(m.capturedStart(1));
                if (whole >= from && whole + int(m.capturedLength(1)) <= end.position()
                    && !rangeHas(block, whole, whole + int(m.capturedLength(1)), MarkCodeProperty))
                    matches.push_back(m);
            }
            // From the last match back, so that the earlier ones keep their positions.
            for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
                const int whole = base + int(m->capturedStart(1));
                const int innerLength = int(m->capturedLength(2));
                QTextCursor edit(doc);
                // The closing marker goes first, so the opening marker's positions stay valid.
                // Example: "**hi**" at 10, with marker length 2 and inner length 2, loses 14 to 16
                // and then 10 to 12, leaving "hi" at 10 to 12, which is then selected and marked.
                edit.setPosition(whole + markerLength + innerLength);
                edit.setPosition(whole + 2 * markerLength + innerLength, QTextCursor::KeepAnchor);
                edit.removeSelectedText();
                edit.setPosition(whole);
                edit.setPosition(whole + markerLength, QTextCursor::KeepAnchor);
                edit.removeSelectedText();
                edit.setPosition(whole + innerLength, QTextCursor::KeepAnchor);
                modifyCharFormats(edit, [&](QTextCharFormat &f) { setMark(f, marker.mark, true); });
            }
        }
    }
}

namespace {

// What is typed at the start of a block, up to the caret, and the block patterns it can complete:
// each one, when it matches, deletes the typed marker and reformats the block as one step.
class TypedBlockStart
{
public:
    // Everything here is a snapshot taken before any edit: the block, its kind, the caret's offset
    // in the block, the text before the caret, and the block's containers. convert relies on
    // m_caret to know how much typed text to delete.
    TypedBlockStart(const ScriptTextDocument &document, const QTextCursor &c, const PatternStep &runStep)
        : m_document(document), m_runStep(runStep), m_block(c.block()), m_kind(ScriptTextDocument::kindOf(m_block)),
          m_caret(c.positionInBlock()), m_before(m_block.text().left(m_caret)),
          m_containers(blockContainers(m_block.blockFormat())), m_inList(listIndex(m_containers) >= 0),
          m_textBlock(isTextBlockType(m_kind.toStdString()))
    {
    }

    bool makeHeading() const
    {
        // Example: "### " gives level 3. Seven '#' fail the pattern, and a heading is refused
        // inside lists and in blocks that are not text blocks.
        static const QRegularExpression pattern(QStringLiteral("^(#{1,6}) $"));
        QRegularExpressionMatch m;
        if (!m_textBlock || m_inList || !(m = pattern.match(m_before)).hasMatch())
            return false;
        const int level = int(m.captured(1).size());
        return convert([&](QTextCursor &) {
            reformat(QString::fromLatin1(NodeType::heading), Value::object({{"level", level}}), m_containers);
        });
    }

    bool makeQuotation() const
    {
        // Leading white space is allowed before the marker. The blockquote is appended after the
        // existing containers while the block keeps its kind and attributes, and unlike headings
        // this also works inside a list.
        static const QRegularExpression pattern(QStringLiteral("^\\s*> $"));
        if (!pattern.match(m_before).hasMatch())
            return false;
        return convert([&](QTextCursor &) {
            QList<Container> wrapped = m_containers;
            wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::blockquote), {}});
            reformat(m_kind, attrsOfBlock(m_block), wrapped);
        });
    }

    bool makeList() const
    {
        static const QRegularExpression bulletPattern(QStringLiteral("^\\s*([-+*]) $"));
        static const QRegularExpression orderedPattern(QStringLiteral("^(\\d+)\\. $"));
        if (m_kind != paragraphKind())
            return false;
        QRegularExpressionMatch m;
        // A bullet is "-", "+" or "*" after optional white space. Any other text must be digits, a
        // dot and a space, and m is filled only in that case. Example: "12. " starts an ordered
        // list at 12.
        const bool ordered = !bulletPattern.match(m_before).hasMatch();
        if (ordered && !(m = orderedPattern.match(m_before)).hasMatch())
            return false;
        // Only a paragraph turns into a list. The list and then a list item are appended to the
        // containers, and the block stays a paragraph with no attributes.
        const double start = ordered ? m.captured(1).toDouble() : 1;
        return convert([&](QTextCursor &) {
            QList<Container> wrapped = m_containers;
            if (ordered)
                wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::orderedList),
                                   Value::object({{"start", start}, {"type", nullptr}})});
            else
                wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::bulletList), {}});
            wrapped.push_back({newContainerId(), QString::fromLatin1(NodeType::listItem), {}});
            reformat(paragraphKind(), {}, wrapped);
        });
    }

    bool makeCodeBlock() const
    {
        // Example: "```js " gives language "js", and "~~~ " gives a null language. Upper-case
        // letters or digits in the language stop the match.
        static const QRegularExpression pattern(QStringLiteral("^(?:```|~~~)([a-z]*) $"));
        QRegularExpressionMatch m;
        if (!m_textBlock || m_inList || !(m = pattern.match(m_before)).hasMatch())
            return false;
        const QString language = m.captured(1);
        return convert([&](QTextCursor &) {
            reformat(QString::fromLatin1(NodeType::codeBlock),
                     Value::object({{"language", language.isEmpty() ? Value(nullptr) : Value(language)}}), m_containers);
        });
    }

    // A rule goes in before the block, which stays as it was and keeps the caret.
    bool makeRule() const
    {
        // "---" and an em dash followed by a hyphen convert without a trailing space, while "___"
        // and "***" need one. Because the bullet pattern wants exactly one marker character before
        // its space, "*** " reaches this pattern and does not become a list.
        static const QRegularExpression pattern(QStringLiteral("^(?:---|\u2014-|___ |\\*\\*\\* )$"));
        if (!m_textBlock || !pattern.match(m_before).hasMatch())
            return false;
        return convert([&](QTextCursor &cursor) {
            QTextCursor rule(m_block);
            const QTextBlockFormat keep = m_block.blockFormat();
            // The typed text has already been deleted. A block break inserted at the block's start
            // leaves the now empty original block in front and moves the rest of the text into a
            // new block with the same format.
            rule.insertBlock(keep, QTextCharFormat());
            // The empty original block takes the rule's format with the same containers, and the
            // caller's cursor moves to the new block.
            QTextCursor(rule.block().previous())
                .setBlockFormat(m_document.blockFormatFor(QString::fromLatin1(NodeType::horizontalRule), {}, m_containers));
            cursor = rule;
        });
    }

private:
    // Runs `edit` as one step, after deleting what was typed before the caret.
    bool convert(const std::function<void(QTextCursor &)> &edit) const
    {
        m_runStep([&](QTextCursor &cursor) {
            // Deletes the block's start up to the caret, that is the marker just typed, before
            // `edit` runs inside the same step. Returning true ends the chain in
            // applyBlockPattern.
            cursor.setPosition(m_block.position());
            cursor.setPosition(m_block.position() + m_caret, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            edit(cursor);
        });
        return true;
    }

    void reformat(const QString &kind, const Value &attrs, const QList<Container> &containers) const
    {
        QTextCursor(m_block).setBlockFormat(m_document.blockFormatFor(kind, attrs, containers));
    }

    const ScriptTextDocument &m_document;
    const PatternStep &m_runStep;
    const QTextBlock m_block;
    const QString m_kind;
    const int m_caret;
    const QString m_before;
    const QList<Container> m_containers;
    const bool m_inList;
    const bool m_textBlock;
};

// The block patterns at the start of a block: headings, quotations, lists, code blocks, rules.
bool applyBlockPattern(const ScriptTextDocument &document, const QTextCursor &c, const PatternStep &runStep)
{
    // The patterns are tried in this order, and the first that converts ends the search.
    const TypedBlockStart typed(document, c, runStep);
    return typed.makeHeading() || typed.makeQuotation() || typed.makeList() || typed.makeCodeBlock()
           || typed.makeRule();
}

// An address followed by a space or punctuation becomes a link.
bool applyLinkPattern(const QTextCursor &c, const PatternStep &runStep)
{
    const QTextBlock block = c.block();
    const int caret = c.positionInBlock();
    const QString before = block.text().left(caret);
    // Runs only when the character just typed is a space or one of the listed punctuation marks
    // and the caret's format carries no link. A typed '.' does not trigger a link, since it may
    // still belong to the address.
    if (!before.isEmpty() && QStringLiteral(" ,;:!?)").contains(before.back())
        && !c.charFormat().hasProperty(LinkAttrsProperty)) {
        const QString head = before.left(before.size() - 1);
        // Example: a space typed after "see example.com." gives head "see example.com.", word
        // start 4 and the word "example.com" once the trailing '.' is stripped.
        const int wordStart = int(head.lastIndexOf(QRegularExpression(QStringLiteral("\\s")))) + 1;
        QString word = head.mid(wordStart);
        while (!word.isEmpty() && QStringLiteral(".,;:!?)").contains(word.back()))
            word.chop(1);
        const QString href = addressOf(word);
        if (!href.isEmpty()) {
            QTextCursor probe(block);
            // The format at wordStart + 1 is that of the word's first character; when that
            // character is already linked, nothing changes.
            probe.setPosition(block.position() + wordStart + 1);
            if (!probe.charFormat().hasProperty(LinkAttrsProperty)) {
                runStep([&](QTextCursor &cursor) {
                    QTextCursor range(c.document());
                    range.setPosition(block.position() + wordStart);
                    range.setPosition(block.position() + wordStart + int(word.size()), QTextCursor::KeepAnchor);
                    setLink(range, href);
                    // Linking leaves the text unchanged, so the old caret offset puts the caret
                    // back after the typed character.
                    cursor.setPosition(block.position() + caret);
                });
                return true;
            }
        }
    }
    return false;
}

// Marks typed around text.
bool applyMarkPattern(const QTextCursor &c, const PatternStep &runStep, std::optional<QTextCharFormat> &pendingFormat)
{
    const QTextBlock block = c.block();
    const QString before = block.text().left(c.positionInBlock());
    QRegularExpressionMatch m;
    struct MarkPattern
    {
        QRegularExpression expression;
        const char *mark;
    };
    // Built once, in the same order as markMarkers. The first pattern that matches is the one
    // applied.
    static const QList<MarkPattern> markPatterns = [] {
        QList<MarkPattern> patterns;
        for (const MarkMarker &marker : markMarkers)
            patterns.push_back({markPatternExpression(marker, true), marker.mark});
        return patterns;
    }();
    for (const MarkPattern &pattern : markPatterns) {
        m = pattern.expression.match(before);
        if (!m.hasMatch())
            continue;
        const int whole = m.capturedStart(1);
        // Both markers have the same length: for "**hi**" this is (6 - 2) / 2 = 2.
        const int markerLength = (m.capturedLength(1) - m.capturedLength(2)) / 2;
        const int innerLength = m.capturedLength(2);
        if (before.mid(whole, m.capturedLength(1)).contains(objectChar))
            continue;
        const char *mark = pattern.mark;
        runStep([&](QTextCursor &cursor) {
            const int base = block.position();
            QTextCursor edit(c.document());
            edit.setPosition(base + whole + markerLength + innerLength);
            edit.setPosition(base + whole + 2 * markerLength + innerLength, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            edit.setPosition(base + whole);
            edit.setPosition(base + whole + markerLength, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            edit.setPosition(base + whole);
            edit.setPosition(base + whole + innerLength, QTextCursor::KeepAnchor);
            modifyCharFormats(edit, [&](QTextCharFormat &f) { setMark(f, mark, true); });
            cursor.setPosition(base + whole + innerLength);
            // With the selection ending after the inner text, this is the last marked character's
            // format. With the mark taken off, it lets the next typed character continue unmarked.
            QTextCharFormat after = edit.charFormat();
            setMark(after, mark, false);
            pendingFormat = after;
        });
        return true;
    }
    return false;
}

} // namespace

bool applyTypedPattern(const ScriptTextDocument &document, const QTextCursor &c, const PatternStep &runStep,
                       std::optional<QTextCharFormat> &pendingFormat)
{
    const QString kind = ScriptTextDocument::kindOf(c.block());
    // No pattern applies inside a code block or where the caret's format is inline code.
    if (kind == QLatin1String(NodeType::codeBlock) || c.charFormat().boolProperty(MarkCodeProperty))
        return false;
    return applyBlockPattern(document, c, runStep) || applyLinkPattern(c, runStep)
           || applyMarkPattern(c, runStep, pendingFormat);
}

std::optional<QString> codeFenceLanguage(const QTextCursor &here)
{
    static const QRegularExpression fence(QStringLiteral("^(?:```|~~~)([a-z]*)$"));
    const QString kind = ScriptTextDocument::kindOf(here.block());
    const auto m = fence.match(here.block().text());
    // The block's whole text must be the fence, the caret must stand at its end with no selection,
    // and the block must be a text block that is neither a code block already nor inside a list.
    // Example: "~~~py" gives "py".
    if (!here.hasSelection() && m.hasMatch() && here.atBlockEnd() && isTextBlockType(kind.toStdString())
        && kind != QLatin1String(NodeType::codeBlock) && listIndex(blockContainers(here.block().blockFormat())) < 0)
        return m.captured(1);
    return std::nullopt;
}

void turnFenceIntoCodeBlock(const ScriptTextDocument &document, QTextCursor &c, const QString &language)
{
    const QTextBlock block = c.block();
    c.setPosition(block.position());
    // Deletes the block's whole text, up to but not including its separator. The containers read
    // next come from the block format, which removing text does not change.
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setBlockFormat(document.blockFormatFor(
        QString::fromLatin1(NodeType::codeBlock),
        Value::object({{"language", language.isEmpty() ? Value(nullptr) : Value(language)}}),
        blockContainers(block.blockFormat())));
}

PatternUndo PatternUndo::after(const QTextCursor &caret)
{
    return {caret.position(), caret.document()->revision()};
}

bool PatternUndo::takesBackAt(const QTextCursor &caret) const
{
    // A position of -1 means nothing is recorded. An unchanged revision means no edit has happened
    // since the conversion.
    return position >= 0 && caret.position() == position && caret.document()->revision() == revision
           && caret.document()->isUndoAvailable();
}

} // namespace rq::editor

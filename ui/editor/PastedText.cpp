#include "ui/editor/PastedText.h"

#include "ui/editor/EditingMarks.h"
#include "ui/editor/InlineFormats.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/editor/TypedPatterns.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <optional>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

// Plain text made only of consecutively numbered lines ("1. a", "2. b"): a numbered list.
std::optional<Value> numberedList(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\.\\s+(.*)$"));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return std::nullopt;
    core::Array items;
    int expected = -1;
    int start = 1;
    for (const QString &l : lines) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            return std::nullopt;
        const int number = m.captured(1).toInt();
        if (expected < 0)
            start = number;
        else if (number != expected)
            return std::nullopt;
        expected = number + 1;
        const QString body = m.captured(2);
        Value paragraph = body.isEmpty() ? makeNode(NodeType::paragraph)
                                         : makeNode(NodeType::paragraph, {}, Value::array({makeText(body.toStdString())}));
        items.push_back(makeNode(NodeType::listItem, {}, Value::array({paragraph})));
    }
    Value list = makeNode(NodeType::orderedList, Value::object({{"start", start}, {"type", nullptr}}), Value(std::move(items)));
    return makeNode(NodeType::doc, {}, Value::array({list}));
}

} // namespace

void insertPastedText(ScriptTextDocument &document, QTextCursor &cursor, const QString &text, bool asMarkup)
{
    if (ScriptTextDocument::kindOf(cursor.block()) == QLatin1String(NodeType::codeBlock)) {
        // A code block holds plain text only: what is pasted there stays as it is.
        cursor.insertText(blockTextFrom(text), QTextCharFormat());
        return;
    }
    // Markup is read as content; plain text made only of numbered lines is a numbered list.
    const std::optional<Value> content = asMarkup ? std::optional<Value>(readScriptHtml(text)) : numberedList(text);
    const QString href = addressOf((content && asMarkup ? scriptPlainText(*content) : text).trimmed());
    if (cursor.hasSelection() && !href.isEmpty()) {
        // One address pasted over a selection links the selected text.
        setLink(cursor, href);
        return;
    }
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    leaveRuleForText(cursor, document);
    const int from = cursor.position();
    if (content)
        document.insertScript(cursor, *content);
    else
        cursor.insertText(blockTextFrom(text), typingFormat(cursor));
    applyMarkPatterns(&document, from, cursor);
    linkAddresses(&document, from, cursor.position());
}

} // namespace rq::editor

/*
 * Reads, builds and checks stored script documents: trees of nodes whose members come in the order
 * type, attrs, content, marks, text. readScriptDocument checks the root kind first. It then takes
 * a stored document with blocks unchanged when isReadForm finds every node already in read form.
 * Otherwise readNode rebuilds it recursively, completing attributes from defaultNodeAttrs and
 * defaultLinkAttrs. Any bad node throws ReadFailure, which readScriptDocument alone catches and
 * turns into an empty result plus a reason. scriptPlainText and mentionDisplayText turn a document
 * or a mention's attributes into shown text.
 */
#include "ui/script/ScriptDocument.h"

#include "ui/script/ElementType.h"
#include "ui/script/ScriptBlocks.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace rq::script {

using core::Array;
using core::Member;
using core::Members;
using core::Value;

namespace {

// Compares by content, since a std::string equals a const char * when their characters match.
bool oneOf(const std::string &type, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return type == name; });
}

bool isInlineType(const std::string &type)
{
    return oneOf(type, {NodeType::text, NodeType::mention, NodeType::hardBreak});
}

struct ReadFailure
{
    QString reason;
};

// Missing or null marks give a missing value, so the caller writes no marks key at all. Each mark
// keeps only its type; every other member of a stored mark is dropped.
Value readMarks(const Value &marks)
{
    if (marks.isMissing() || marks.isNull())
        return {};
    if (!marks.isArray())
        throw ReadFailure{QStringLiteral("marks is not a list")};
    Array read;
    for (const Value &mark : marks.items()) {
        const std::string &type = mark["type"].toStdString();
        if (!isKnownMarkType(type))
            throw ReadFailure{QStringLiteral("unknown mark kind \"%1\"").arg(QString::fromStdString(type))};
        // A link gets exactly the default link keys in default order, each taken from the stored
        // attrs where present. Stored {href: "x"} becomes href "x", target "_blank", the rel
        // default, class null, title null; unknown keys are dropped.
        if (type == MarkType::link) {
            Members attrs;
            const Value defaults = defaultLinkAttrs();
            for (const Member &member : defaults.members()) {
                const Value &given = mark["attrs"][member.first];
                // Only a missing key takes the default: a stored null is kept as null.
                attrs.emplace_back(member.first, given.isMissing() ? member.second : given);
            }
            read.push_back(makeMark(type, Value(std::move(attrs))));
        } else {
            read.push_back(makeMark(type));
        }
    }
    // An empty list is not written, because isReadForm rejects an empty marks list.
    if (read.empty())
        return {};
    return Value(std::move(read));
}

using core::Member;

// Members are appended in the fixed order type, attrs, content, marks, text, the same order
// isReadForm checks, so a rebuilt document passes it the next time it is read.
Value readNode(const Value &node)
{
    const std::string &type = node["type"].toStdString();
    if (!isKnownNodeType(type))
        throw ReadFailure{QStringLiteral("unknown node kind \"%1\"").arg(QString::fromStdString(type))};
    Members out;
    out.emplace_back("type", Value(type));
    // A kind without defaults gets no attrs, so any attributes stored on, say, a paragraph are
    // dropped.
    const Value defaults = defaultNodeAttrs(type);
    if (defaults.isObject()) {
        Members attrs;
        for (const Member &member : defaults.members()) {
            const Value &given = node["attrs"][member.first];
            attrs.emplace_back(member.first, given.isMissing() ? member.second : given);
        }
        out.emplace_back("attrs", Value(std::move(attrs)));
    }
    // Text nodes never carry content; content that is empty or not a list is dropped rather than
    // failing.
    if (type != NodeType::text) {
        const Value &content = node["content"];
        if (content.isArray() && content.size() > 0) {
            Array children;
            children.reserve(content.size());
            for (const Value &child : content.items())
                children.push_back(readNode(child));
            out.emplace_back("content", Value(std::move(children)));
        }
    }
    // Only text, mention and hard break keep marks; marks stored on a block are dropped.
    if (isInlineType(type)) {
        Value marks = readMarks(node["marks"]);
        if (!marks.isMissing())
            out.emplace_back("marks", marks);
    }
    if (type == NodeType::text) {
        const Value &text = node["text"];
        // An empty string counts as no text.
        if (!text.isString() || text.toStdString().empty())
            throw ReadFailure{QStringLiteral("a text node without text")};
        out.emplace_back("text", text);
    }
    return Value(std::move(out));
}

} // namespace

// Known means one of the built-in kinds or any kind isElementType accepts.
bool isKnownNodeType(const std::string &type)
{
    return oneOf(type, {NodeType::doc, NodeType::paragraph, NodeType::heading, NodeType::blockquote,
                        NodeType::bulletList, NodeType::orderedList, NodeType::listItem, NodeType::codeBlock,
                        NodeType::horizontalRule, NodeType::text, NodeType::mention, NodeType::hardBreak})
           || isElementType(QString::fromStdString(type));
}

// A mark kind is known only when it is listed in markOrder.
bool isKnownMarkType(const std::string &type)
{
    return std::any_of(std::begin(markOrder), std::end(markOrder),
                       [&](const char *name) { return type == name; });
}

bool isTextBlockType(const std::string &type)
{
    return oneOf(type, {NodeType::paragraph, NodeType::heading, NodeType::codeBlock})
           || isElementType(QString::fromStdString(type));
}

bool isContainerType(const std::string &type)
{
    return oneOf(type, {NodeType::blockquote, NodeType::bulletList, NodeType::orderedList, NodeType::listItem});
}

// The key order here is part of the read form: hasTheKeysOf compares keys by position. Reordering
// these keys makes every stored document fail isReadForm and be rebuilt.
Value defaultNodeAttrs(const std::string &type)
{
    if (type == NodeType::heading)
        return Value::object({{"level", 1}});
    if (type == NodeType::orderedList)
        return Value::object({{"start", 1}, {"type", nullptr}});
    if (type == NodeType::codeBlock)
        return Value::object({{"language", nullptr}});
    if (type == NodeType::mention)
        return Value::object({{"id", nullptr}, {"label", nullptr}, {"mentionSuggestionChar", "@"}});
    return {};
}

Value defaultLinkAttrs()
{
    return Value::object({{"href", nullptr},
                          {"target", "_blank"},
                          {"rel", "noopener noreferrer nofollow"},
                          {"class", nullptr},
                          {"title", nullptr}});
}

bool isAllowedLinkAddress(const QString &href)
{
    // A scheme is letters, digits, "+", "-" or "." before the first ":", starting with a letter;
    // anything else before a ":" (a path, a query) means there is no scheme.
    const QString trimmed = href.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    // A colon at the very start, as in ":x", also means no scheme.
    if (colon <= 0)
        return true;
    const QString scheme = trimmed.left(colon);
    // "/a:b" has "/a" before its colon, which does not start with a letter, so it counts as having
    // no scheme.
    if (!scheme.at(0).isLetter())
        return true;
    // "a b:c" holds a space before its colon, so it counts as having no scheme.
    for (QChar c : scheme)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return true;
    static const QStringList allowed = {"http", "https", "ftp", "ftps", "mailto", "tel",
                                        "callto", "sms", "cid", "xmpp"};
    return allowed.contains(scheme.toLower());
}

// Attrs are written only when they are an object, and content only when it is a non-empty list, as
// readNode does.
Value makeNode(const std::string &type, Value attrs, Value content)
{
    Members out;
    out.emplace_back("type", Value(type));
    if (attrs.isObject())
        out.emplace_back("attrs", std::move(attrs));
    if (content.isArray() && content.size() > 0)
        out.emplace_back("content", std::move(content));
    return Value(std::move(out));
}

// Marks come before text, matching readNode's member order.
Value makeText(const std::string &text, Value marks)
{
    Members out;
    out.emplace_back("type", Value(NodeType::text));
    if (marks.isArray() && marks.size() > 0)
        out.emplace_back("marks", std::move(marks));
    out.emplace_back("text", Value(text));
    return Value(std::move(out));
}

// The attributes are given in the order of the mention defaults.
Value makeMention(Value id, Value label, Value suggestionChar)
{
    return makeNode(NodeType::mention, Value::object({{"id", std::move(id)},
                                                      {"label", std::move(label)},
                                                      {"mentionSuggestionChar", std::move(suggestionChar)}}));
}

Value makeMark(const std::string &type, Value attrs)
{
    Members out;
    out.emplace_back("type", Value(type));
    if (attrs.isObject())
        out.emplace_back("attrs", std::move(attrs));
    return Value(std::move(out));
}

// The document itself has no attrs, and its one paragraph has neither attrs nor content.
Value emptyScriptDocument()
{
    return makeNode(NodeType::doc, {}, Value::array({makeNode(NodeType::paragraph)}));
}

namespace {

// Whether attributes hold exactly the keys of their defaults, in the same order, each with a value.
bool hasTheKeysOf(const Value &attrs, const Value &defaults)
{
    // A null value counts as present; only a missing one fails.
    const Members &given = attrs.members();
    const Members &expected = defaults.members();
    if (given.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (given[i].first != expected[i].first || given[i].second.isMissing())
            return false;
    return true;
}

// Whether a mark is in the form that readMarks gives it.
bool isReadMark(const Value &mark)
{
    const Members &members = mark.members();
    // A mark other than a link must hold its type and nothing else. A link must hold exactly type
    // followed by attrs.
    if (members.empty() || members[0].first != "type" || !members[0].second.isString())
        return false;
    const std::string &type = members[0].second.toStdString();
    if (!isKnownMarkType(type))
        return false;
    if (type != MarkType::link)
        return members.size() == 1;
    if (members.size() != 2 || members[1].first != "attrs")
        return false;
    return hasTheKeysOf(members[1].second, defaultLinkAttrs());
}

// Whether a node is already in the form that readNode gives it, members in the same order: such a
// stored script (the program's own) is taken as it is, without building it again.
bool isReadForm(const Value &node)
{
    const Members &members = node.members();
    if (members.empty() || members[0].first != "type" || !members[0].second.isString())
        return false;
    const std::string &type = members[0].second.toStdString();
    if (!isKnownNodeType(type))
        return false;
    // `i` walks the members in order. `next` consumes a member only when its key matches, so a
    // member out of place or extra stays unconsumed and fails the final check.
    std::size_t i = 1;
    auto next = [&](const char *key) -> const Value * {
        return i < members.size() && members[i].first == key ? &members[i++].second : nullptr;
    };
    // A kind with defaults must carry attrs; on a kind without defaults, a stored attrs member is
    // left over and fails the final check.
    const Value defaults = defaultNodeAttrs(type);
    if (defaults.isObject()) {
        const Value *attrs = next("attrs");
        if (!attrs || !hasTheKeysOf(*attrs, defaults))
            return false;
    }
    if (type != NodeType::text) {
        if (const Value *content = next("content")) {
            // An empty content list is refused because readNode never writes one.
            if (!content->isArray() || content->size() == 0)
                return false;
            for (const Value &child : content->items())
                if (!isReadForm(child))
                    return false;
        }
    }
    if (isInlineType(type)) {
        if (const Value *marks = next("marks")) {
            if (!marks->isArray() || marks->size() == 0)
                return false;
            for (const Value &mark : marks->items())
                if (!isReadMark(mark))
                    return false;
        }
    }
    if (type == NodeType::text) {
        const Value *text = next("text");
        if (!text || !text->isString() || text->toStdString().empty())
            return false;
    }
    return i == members.size();
}

} // namespace

std::optional<Value> readScriptDocument(const Value &stored, QString *error)
{
    try {
        // The root kind is checked before either path, so only a root of kind doc is read at all.
        if (stored["type"].toStdString() != NodeType::doc)
            throw ReadFailure{QStringLiteral("the root is not a document")};
        // A document without blocks skips the unchanged path, so it is replaced by one empty
        // paragraph below.
        if (stored["content"].size() > 0 && isReadForm(stored))
            return stored;
        Value doc = readNode(stored);
        // Reading never yields a document without blocks.
        if (doc["content"].size() == 0)
            doc = emptyScriptDocument();
        return doc;
    } catch (const ReadFailure &failure) {
        // The reason is written only when the caller asked for it.
        if (error)
            *error = failure.reason;
        return std::nullopt;
    }
}

QString scriptPlainText(const Value &document)
{
    QStringList blocks;
    forEachBlock(document, [&](const ScriptBlock &block) {
        // An item without blocks is visited for the exports' list markers; it holds no text here,
        // and neither does a top-level entry that is not a node.
        if (block.node.isObject() && !isContainerType(block.node["type"].toStdString()))
            blocks << blockText(block.node, MentionText::TriggerAndLabel);
    });
    // Two paragraphs "A" and "B" give "A\n\nB".
    return blocks.join(QStringLiteral("\n\n"));
}

QString mentionDisplayText(const Value &attrs)
{
    const Value &label = attrs["label"];
    // Only a string label is shown; a null or missing label shows the id instead. Label null, id
    // "x7" and trigger "#" give "#x7".
    const QString shown = label.isString() ? label.toQString() : attrs["id"].toQString();
    // "@" is passed as the fallback for a mention without its own trigger.
    return attrs["mentionSuggestionChar"].toQString(QStringLiteral("@")) + shown;
}

} // namespace rq::script

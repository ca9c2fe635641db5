#pragma once

#include "ui/core/Value.h"
#include "ui/script/NodeNames.h"

#include <QString>

#include <optional>

namespace rq::script {

bool isKnownNodeType(const std::string &type);
bool isKnownMarkType(const std::string &type);
// Block kinds that hold inline content directly (paragraph, heading, code block, the seven kinds).
bool isTextBlockType(const std::string &type);
bool isContainerType(const std::string &type); // blockquote, lists, list items

// The attributes of a kind with their defaults, in order; missing for kinds without attributes.
core::Value defaultNodeAttrs(const std::string &type);
core::Value defaultLinkAttrs();

// Whether a link address may be followed: no scheme, or one of the web, mail and call schemes.
bool isAllowedLinkAddress(const QString &href);

// Nodes in their stored form: keys type, attrs, content, marks, text, each only where it belongs.
core::Value makeNode(const std::string &type, core::Value attrs = {}, core::Value content = {});
core::Value makeText(const std::string &text, core::Value marks = {});
core::Value makeMention(core::Value id, core::Value label, core::Value suggestionChar = "@");
core::Value makeMark(const std::string &type, core::Value attrs = {});

// The document of one empty paragraph.
core::Value emptyScriptDocument();

// Reads a stored document: every node rebuilt in its stored form, attributes completed with their
// defaults and unknown attribute keys dropped. Yields nothing, with the reason in `error`, for an
// unknown node or mark kind, a text node without text, or marks that are not a list.
std::optional<core::Value> readScriptDocument(const core::Value &stored, QString *error = nullptr);

// The document's plain text: blocks separated by a blank line, a mention as its trigger and label,
// a line break as a line break.
QString scriptPlainText(const core::Value &document);

// The drawn text of a mention: the trigger followed by the label, or the id when there is no label.
QString mentionDisplayText(const core::Value &attrs);

} // namespace rq::script

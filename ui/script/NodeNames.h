#pragma once

// The names of the stored script's node and mark kinds, as they stand in a project file. Every
// reader and writer of the stored script names its kinds through these.
namespace rq::script {

namespace NodeType {
inline constexpr const char doc[] = "doc";
// The seven screenplay block kinds, in the order of ElementType.
inline constexpr const char sceneHeading[] = "sceneHeading";
inline constexpr const char action[] = "action";
inline constexpr const char character[] = "character";
inline constexpr const char dialogue[] = "dialogue";
inline constexpr const char parenthetical[] = "parenthetical";
inline constexpr const char transition[] = "transition";
inline constexpr const char shot[] = "shot";
// The editing engine's standard block kinds.
inline constexpr const char paragraph[] = "paragraph";
inline constexpr const char heading[] = "heading";
inline constexpr const char blockquote[] = "blockquote";
inline constexpr const char bulletList[] = "bulletList";
inline constexpr const char orderedList[] = "orderedList";
inline constexpr const char listItem[] = "listItem";
inline constexpr const char codeBlock[] = "codeBlock";
inline constexpr const char horizontalRule[] = "horizontalRule";
// Inline kinds.
inline constexpr const char text[] = "text";
inline constexpr const char mention[] = "mention";
inline constexpr const char hardBreak[] = "hardBreak";
} // namespace NodeType

namespace MarkType {
inline constexpr const char link[] = "link";
inline constexpr const char bold[] = "bold";
inline constexpr const char code[] = "code";
inline constexpr const char italic[] = "italic";
inline constexpr const char strike[] = "strike";
inline constexpr const char underline[] = "underline";
} // namespace MarkType

// Marks in the order in which a text node lists them.
inline constexpr const char *markOrder[] = {MarkType::link, MarkType::bold,   MarkType::code,
                                            MarkType::italic, MarkType::strike, MarkType::underline};

} // namespace rq::script

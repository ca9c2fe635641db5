#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace rq::script {

// The seven screenplay block kinds, in the order of the Tab cycle, the context menu and the
// toolbar's selector.
enum class ElementType { SceneHeading, Action, Character, Dialogue, Parenthetical, Transition, Shot };

// One screenplay block kind: its type name and the class of its HTML form.
struct ScreenplayBlockKind
{
    ElementType element;
    QString typeName;
    QString className;
};

// The kinds are made by one factory from the type name and the class; they differ in nothing else.
ScreenplayBlockKind createScreenplayBlock(ElementType element, const QString &typeName,
                                          const QString &className);

const QList<ScreenplayBlockKind> &screenplayBlockKinds();
const QStringList &elementTypeNames();
std::optional<ElementType> elementTypeFromName(const QString &typeName);
std::optional<ElementType> elementTypeFromClass(const QString &className);
QString elementTypeName(ElementType element);
QString elementTypeClass(ElementType element);
bool isElementType(const QString &typeName);

// "sceneHeading" -> "Scene Heading": a space before every capital, the first letter upper-cased.
QString elementTypeLabel(const QString &typeName);

// The placeholder of an empty block of the kind; "Start writing..." for every other kind.
QString placeholderForElement(const QString &typeName);

// The kind that Enter at the end of a block of `typeName` starts, when the screenplay flow has one.
// `textIsBlank` tells whether the block's characters are empty or only white space.
std::optional<QString> elementAfterEnter(const QString &typeName, bool textIsBlank);

// The Tab and Shift-Tab cycle.
QString nextElementType(const QString &typeName);
QString previousElementType(const QString &typeName);

// The content of a project that has no script yet, as HTML.
QString sampleScript();

} // namespace rq::script

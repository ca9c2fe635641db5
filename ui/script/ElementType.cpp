/*
 * Maps the seven screenplay block kinds between their enum value, stored type name and HTML class,
 * and derives the editor's per-kind behaviour from that mapping: labels, placeholders, the kind
 * Enter starts and the Tab cycle. One static table, built on first use, holds the kinds in enum
 * order. Every lookup, the name list and the cycle read that table. Its order must therefore match
 * ElementType, because elementTypeName and elementTypeClass index it by the enum's integer value.
 */
#include "ui/script/ElementType.h"

#include "ui/script/NodeNames.h"

namespace rq::script {

ScreenplayBlockKind createScreenplayBlock(ElementType element, const QString &typeName,
                                          const QString &className)
{
    return {element, typeName, className};
}

const QList<ScreenplayBlockKind> &screenplayBlockKinds()
{
    // Built once on first call; the entries must stay in ElementType order, since two functions
    // below index this list by int(element).
    static const QList<ScreenplayBlockKind> kinds = {
        createScreenplayBlock(ElementType::SceneHeading, QLatin1String(NodeType::sceneHeading), QStringLiteral("scene-heading")),
        createScreenplayBlock(ElementType::Action, QLatin1String(NodeType::action), QStringLiteral("action")),
        createScreenplayBlock(ElementType::Character, QLatin1String(NodeType::character), QStringLiteral("character")),
        createScreenplayBlock(ElementType::Dialogue, QLatin1String(NodeType::dialogue), QStringLiteral("dialogue")),
        createScreenplayBlock(ElementType::Parenthetical, QLatin1String(NodeType::parenthetical), QStringLiteral("parenthetical")),
        createScreenplayBlock(ElementType::Transition, QLatin1String(NodeType::transition), QStringLiteral("transition")),
        createScreenplayBlock(ElementType::Shot, QLatin1String(NodeType::shot), QStringLiteral("shot")),
    };
    return kinds;
}

const QStringList &elementTypeNames()
{
    // Copied from the table once, so the names keep the table's order, and that order is the Tab
    // cycle's order.
    static const QStringList names = [] {
        QStringList list;
        for (const auto &kind : screenplayBlockKinds())
            list << kind.typeName;
        return list;
    }();
    return names;
}

std::optional<ElementType> elementTypeFromName(const QString &typeName)
{
    // A linear search over the seven kinds; an unknown or empty name matches nothing and yields
    // nullopt.
    for (const auto &kind : screenplayBlockKinds())
        if (kind.typeName == typeName)
            return kind.element;
    return std::nullopt;
}

std::optional<ElementType> elementTypeFromClass(const QString &className)
{
    for (const auto &kind : screenplayBlockKinds())
        if (kind.className == className)
            return kind.element;
    return std::nullopt;
}

QString elementTypeName(ElementType element)
{
    // at() takes the enum's integer value as the index, which is correct only while the table
    // keeps enum order.
    return screenplayBlockKinds().at(int(element)).typeName;
}

QString elementTypeClass(ElementType element)
{
    return screenplayBlockKinds().at(int(element)).className;
}

bool isElementType(const QString &typeName)
{
    return elementTypeFromName(typeName).has_value();
}

QString elementTypeLabel(const QString &typeName)
{
    // For "sceneHeading", the capital H gets a space before it, giving "scene Heading", and the
    // first letter is then upper-cased to give "Scene Heading". A name that starts with a capital
    // gets a leading space, which the upper-casing leaves as it is.
    QString label;
    label.reserve(typeName.size() + 4);
    for (QChar c : typeName) {
        if (c.isUpper())
            label += QLatin1Char(' ');
        label += c;
    }
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

QString placeholderForElement(const QString &typeName)
{
    // An unknown name becomes ElementType(-1), which matches no case, so control falls through to
    // the general text.
    switch (elementTypeFromName(typeName).value_or(ElementType(-1))) {
    case ElementType::SceneHeading: return QStringLiteral("INT./EXT. PLACE - TIME OF DAY");
    case ElementType::Action:
        return QStringLiteral("Describe what the audience sees: your setting, the characters present, and "
                              "what's happening. Keep it short! Typically 3 or 4 sentences.");
    case ElementType::Character: return QStringLiteral("CHARACTER NAME");
    case ElementType::Dialogue: return QStringLiteral("Write some dialog for your character to say.");
    case ElementType::Parenthetical: return QStringLiteral("(emotion or action)");
    case ElementType::Transition: return QStringLiteral("CUT TO:");
    case ElementType::Shot: return QStringLiteral("SHOT (E.G. ZOOM IN ON CROWD)");
    }
    return QStringLiteral("Start writing...");
}

std::optional<QString> elementAfterEnter(const QString &typeName, bool textIsBlank)
{
    const auto element = elementTypeFromName(typeName);
    if (!element)
        return std::nullopt;
    switch (*element) {
    case ElementType::SceneHeading: return QString::fromLatin1(NodeType::action);
    case ElementType::Action:
        // Enter in a blank action line turns it into a scene heading; an action with text gets no
        // suggested kind.
        if (textIsBlank)
            return QString::fromLatin1(NodeType::sceneHeading);
        return std::nullopt;
    case ElementType::Character: return QString::fromLatin1(NodeType::dialogue);
    case ElementType::Dialogue: return QString::fromLatin1(NodeType::action);
    case ElementType::Parenthetical: return QString::fromLatin1(NodeType::dialogue);
    case ElementType::Transition: return QString::fromLatin1(NodeType::sceneHeading);
    case ElementType::Shot: return std::nullopt;
    }
    return std::nullopt;
}

QString nextElementType(const QString &typeName)
{
    const auto &names = elementTypeNames();
    // An unknown name starts the cycle at the first kind. From "shot" at index 6, (6 + 1) % 7 = 0
    // wraps to "sceneHeading".
    const int index = names.indexOf(typeName);
    if (index < 0)
        return names.first();
    return names.at((index + 1) % names.size());
}

QString previousElementType(const QString &typeName)
{
    const auto &names = elementTypeNames();
    const int index = names.indexOf(typeName);
    if (index < 0)
        return names.last();
    // Adding the size before subtracting keeps the index from going negative: from index 0, (0 + 7
    // - 1) % 7 = 6 gives "shot".
    return names.at((index + names.size() - 1) % names.size());
}

QString sampleScript()
{
    // Each div's class is one of the class names in the table, so elementTypeFromClass can resolve
    // every block of this sample.
    return QStringLiteral(
        "<div class=\"scene-heading\">INT. KITCHEN - DAY</div>"
        "<div class=\"action\">Sunlight streams through the window. JOHN (30s) pours a cup of coffee. He "
        "looks exhausted.</div>"
        "<div class=\"character\">JOHN</div>"
        "<div class=\"parenthetical\">(sighs)</div>"
        "<div class=\"dialogue\">Another long day.</div>");
}

} // namespace rq::script

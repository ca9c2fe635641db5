/*
 * Resolves theme property names to values for the light and dark themes from one constant table.
 * Both property maps and both colour sets are built once on first use and kept in function
 * statics. Lookups pick a set by comparing the theme in force from ThemeSignals with "dark". Text
 * that does not start with "--" passes through unchanged, so callers may mix property names and
 * plain colours.
 */
#include "ui/theme/ThemeTable.h"

#include "ui/theme/FixedColors.h"
#include "ui/theme/ThemeSignals.h"

#include <array>

namespace rq::theme {

namespace {

struct ThemeProperty
{
    const char *name;
    const char *light;
    const char *dark; // nullptr: the light value holds in both themes
};

// The theme table; the dark set names only what it changes.
constexpr ThemeProperty themeTable[] = {
    {"--font-system", "\"Segoe UI\", system-ui, sans-serif", nullptr},
    {"--font-mono", "\"Courier Prime\", \"Courier New\", monospace", nullptr},
    {"--font-logo", "\"Outfit\", sans-serif", nullptr},
    {"--bg-primary", "#F9F8F6", "#0F0F0F"},
    {"--bg-secondary", "#FFFFFF", "#161616"},
    {"--bg-tertiary", "#F0EFEA", "#222222"},
    {"--text-primary", "#1A1A1A", "#EAEAEA"},
    {"--text-secondary", "#5C5C60", "#9E9E9E"},
    {"--text-placeholder", "#A1A1AA", "#757575"},
    {"--accent", "#C59F74", "#D4AF37"},
    {"--accent-hover", "#A87F55", "#E5C35E"},
    {"--accent-soft", "rgba(197, 159, 116, .15)", "rgba(212, 175, 55, .15)"},
    {"--border", "#E5E5E5", "#2A2A2A"},
    {"--border-focus", "#C59F74", "#D4AF37"},
    {"--titlebar-bg", "#F9F8F6", "#0F0F0F"},
    {"--titlebar-hover", "#F0EFEA", "#222222"},
    {"--titlebar-close-hover", signalRed, nullptr},
    {"--titlebar-close-text", "#FFFFFF", nullptr},
    {"--radius-sm", "4px", nullptr},
    {"--radius-md", "8px", nullptr},
    {"--radius-lg", "12px", nullptr},
    {"--shadow-sm", "0 1px 3px rgba(0,0,0,.1)", nullptr},
    {"--shadow-md", "0 4px 6px rgba(0,0,0,.05)", nullptr},
};

QHash<QString, QString> buildProperties(bool dark)
{
    QHash<QString, QString> properties;
    for (const ThemeProperty &property : themeTable) {
        // A null dark value falls back to the light one, so the dark map still holds every name.
        const char *value = dark && property.dark ? property.dark : property.light;
        properties.insert(QString::fromLatin1(property.name), QString::fromUtf8(value));
    }
    return properties;
}

const QHash<QString, QString> &propertiesOf(bool dark)
{
    // Built once on the first call; index 0 holds light and 1 holds dark.
    static const std::array<QHash<QString, QString>, 2> sets = {buildProperties(false), buildProperties(true)};
    return sets[dark ? 1 : 0];
}

ThemeColors buildColors(bool dark)
{
    const QHash<QString, QString> &p = propertiesOf(dark);
    // An absent name gives an empty string, which QColor reads as an invalid colour.
    const auto color = [&p](const char *name) { return QColor(p.value(QString::fromLatin1(name))); };
    return {color("--bg-primary"),       color("--bg-secondary"), color("--bg-tertiary"),
            color("--text-primary"),     color("--text-secondary"), color("--text-placeholder"),
            color("--accent"),           color("--border")};
}

} // namespace

QHash<QString, QString> themeProperties(const QString &theme)
{
    // Returned by value, as an implicitly shared copy of the cached map.
    return propertiesOf(theme == QLatin1String("dark"));
}

QString themeName(const QString &theme)
{
    return theme == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light");
}

QString currentTheme()
{
    return ThemeSignals::instance().theme();
}

bool isDarkTheme()
{
    return currentTheme() == QLatin1String("dark");
}

QString themeValue(const QString &nameOrColor)
{
    // For example, "#FFFFFF" is returned as it is, "--accent" gives that row's value for the theme
    // in force, and an unknown "--" name gives an empty string.
    if (!nameOrColor.startsWith(QLatin1String("--")))
        return nameOrColor;
    return propertiesOf(isDarkTheme()).value(nameOrColor);
}

QColor themeColor(const QString &nameOrColor)
{
    return QColor(themeValue(nameOrColor));
}

const ThemeColors &themeColors()
{
    static const std::array<ThemeColors, 2> sets = {buildColors(false), buildColors(true)};
    // The set is chosen at call time, so a reference kept across a theme change keeps showing the
    // old theme's colours.
    return sets[isDarkTheme() ? 1 : 0];
}

} // namespace rq::theme

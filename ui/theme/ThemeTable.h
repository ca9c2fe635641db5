#pragma once

#include <QColor>
#include <QHash>
#include <QString>

namespace rq::theme {

// The theme properties by name ("--bg-primary" ...) for "light" or "dark"; any value other than
// "dark" gives the light set.
QHash<QString, QString> themeProperties(const QString &theme);

// "dark" for "dark", "light" for any other value.
QString themeName(const QString &theme);

// The theme in force: "light" until another theme is applied.
QString currentTheme();
bool isDarkTheme();

// A theme property's value in the theme in force; any other text (a colour) is returned as it is.
// An unknown property gives an empty text.
QString themeValue(const QString &nameOrColor);
// The same as a colour, for properties and colours written as "#RRGGBB" or a colour name.
QColor themeColor(const QString &nameOrColor);

// The colours that widgets drawing themselves use, in the theme in force.
struct ThemeColors
{
    QColor bgPrimary;
    QColor bgSecondary;
    QColor bgTertiary;
    QColor textPrimary;
    QColor textSecondary;
    QColor textPlaceholder;
    QColor accent;
    QColor border;
};
const ThemeColors &themeColors();

} // namespace rq::theme

#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace rq::shell {

// The theme properties by name ("--bg-primary" ...) for "light" or "dark"; any value other than
// "dark" gives the light set.
QHash<QString, QString> themeProperties(const QString &theme);

// The style sheet template with every var(--name) token replaced by the theme's value.
QString resolveStyleSheet(const QString &styleTemplate, const QString &theme);

// Sets the resolved style sheet on the application and updates its palette. Writes no setting.
void applyTheme(const QString &theme);

// The theme last applied: "light" or "dark".
QString currentTheme();

// A theme property's value in the theme in force; any other text (a colour) is returned as it is.
QString themeValue(const QString &nameOrColor);

// Tells the widgets that draw their own icons when another theme has been applied.
class ThemeSignals : public QObject
{
    Q_OBJECT

public:
    static ThemeSignals &instance();

Q_SIGNALS:
    void themeApplied(const QString &theme);
};

// Registers the embedded "Outfit" and "Courier Prime" fonts; returns how many faces were added.
int registerEmbeddedFonts();

// The same at start: the faces of the family "Outfit", which the title bar and the home screen show,
// at once; the other faces, which the first frame does not use, once it has been drawn.
void registerEmbeddedFontsAtStart();

} // namespace rq::shell

#pragma once

#include <QHash>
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

// Registers the embedded "Outfit" and "Courier Prime" fonts; returns how many faces were added.
int registerEmbeddedFonts();

} // namespace rq::shell

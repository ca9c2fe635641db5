#pragma once

#include <QString>

namespace rq::shell {

// Makes `theme` the theme in force ("dark", or "light" for any other value): tells the widgets that
// follow the theme, sets the resolved style sheet on the application and updates its palette for
// what Qt draws natively. Writes no setting.
void applyTheme(const QString &theme);

// Registers the embedded "Outfit" and "Courier Prime" fonts; returns how many faces were added.
int registerEmbeddedFonts();

// The same at start: the "Outfit" faces, which the title bar and the home screen show, at once; the
// screenplay faces, which only the script and the budget use, once the first frame has been drawn.
void registerEmbeddedFontsAtStart();

} // namespace rq::shell

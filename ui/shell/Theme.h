#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace rq::shell {

// Makes `theme` the theme in force ("dark", or "light" for any other value): tells the widgets that
// follow the theme, sets the resolved style sheet on the application and updates its palette for
// what Qt draws natively. Writes no setting.
void applyTheme(const QString &theme);

// Registers the embedded "Outfit" and "Courier Prime" fonts; returns how many faces were added.
int registerEmbeddedFonts();

// The same at start, begun on a thread of its own: the faces of the family "Outfit", which the title
// bar and the home screen show, are added and the font database then reads the system's fonts once,
// with them among them, while the caller goes on with work that measures no text. The returned step
// waits for that and schedules the other faces, which the first frame does not use, for after it has
// been drawn; call it once, before any text is measured.
std::function<void()> startRegisteringEmbeddedFonts();
// The embedded files of the faces added at start, for a host that can have them at hand by then.
QStringList startFontFiles();

} // namespace rq::shell

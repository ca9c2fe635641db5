/*
 * Holds the process-wide theme name, normalised by themeName, and emits themeChanged on every
 * setTheme call.
 */
#include "ui/theme/ThemeSignals.h"

#include "ui/theme/ThemeTable.h"

namespace rq::theme {

ThemeSignals &ThemeSignals::instance()
{
    static ThemeSignals signals;
    return signals;
}

void ThemeSignals::setTheme(const QString &theme)
{
    m_theme = themeName(theme);
    Q_EMIT themeChanged(m_theme);
}

} // namespace rq::theme

#pragma once

#include <QObject>
#include <QString>

namespace rq::theme {

// The theme in force and the one signal of its change. The shell applies a theme through setTheme;
// the widgets that draw themselves or keep style sheets of their own listen to themeChanged.
class ThemeSignals : public QObject
{
    Q_OBJECT

public:
    static ThemeSignals &instance();

    // "light" or "dark".
    QString theme() const { return m_theme; }

    // Makes `theme` ("dark", or "light" for any other value) the theme in force and tells every
    // listener, also when it was in force already.
    void setTheme(const QString &theme);

Q_SIGNALS:
    void themeChanged(const QString &theme);

private:
    ThemeSignals() = default;

    QString m_theme = QStringLiteral("light");
};

} // namespace rq::theme

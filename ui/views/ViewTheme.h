#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

namespace rq::views {

// The theme colours the production views draw themselves (painted rows, icons, their own style
// rules). The application style sheet carries the shared classes; these are the view's own values.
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

// The colours of the theme in force, told from the application palette (a dark window is the dark
// theme).
const ThemeColors &themeColors();
bool isDarkTheme();

// Tells when the theme in force changes (the application palette switched between light and dark).
class ThemeWatcher : public QObject
{
    Q_OBJECT

public:
    static ThemeWatcher &instance();

Q_SIGNALS:
    void themeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeWatcher();
    bool m_dark = false;
};

// Replaces every var(--name) of a style sheet with the colour of the theme in force.
QString resolveThemeTokens(const QString &styleSheet);

// Keeps a widget's own style sheet, written with var(--name) tokens, resolved for the theme in
// force: now and after every change of the application palette.
void setThemedStyleSheet(QWidget *widget, const QString &styleSheet);

} // namespace rq::views

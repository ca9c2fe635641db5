/*
 * Supplies the views' light and dark colour sets and keeps widget style sheets written with
 * var(--name) tokens in step with the application palette. The theme is read fresh from the
 * palette's window lightness on every call. resolveThemeTokens substitutes colours through
 * tokenValue. setThemedStyleSheet keeps the raw sheet on the widget as a dynamic property, so the
 * sheet can be resolved again whenever the ThemeWatcher singleton, which filters application
 * events, signals a switch between light and dark.
 */
#include "ui/views/ViewTheme.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>

namespace rq::views {

namespace {

// The initialisers follow the ThemeColors field order, from bgPrimary through border.
const ThemeColors lightColors{
    QColor(0xF9, 0xF8, 0xF6), QColor(0xFF, 0xFF, 0xFF), QColor(0xF0, 0xEF, 0xEA), QColor(0x1A, 0x1A, 0x1A),
    QColor(0x5C, 0x5C, 0x60), QColor(0xA1, 0xA1, 0xAA), QColor(0xC5, 0x9F, 0x74), QColor(0xE5, 0xE5, 0xE5),
};
const ThemeColors darkColors{
    QColor(0x0F, 0x0F, 0x0F), QColor(0x16, 0x16, 0x16), QColor(0x22, 0x22, 0x22), QColor(0xEA, 0xEA, 0xEA),
    QColor(0x9E, 0x9E, 0x9E), QColor(0x75, 0x75, 0x75), QColor(0xD4, 0xAF, 0x37), QColor(0x2A, 0x2A, 0x2A),
};

QString cssColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString tokenValue(const QString &name)
{
    const ThemeColors &c = themeColors();
    if (name == QLatin1String("bg-primary"))
        return cssColor(c.bgPrimary);
    if (name == QLatin1String("bg-secondary"))
        return cssColor(c.bgSecondary);
    if (name == QLatin1String("bg-tertiary"))
        return cssColor(c.bgTertiary);
    if (name == QLatin1String("text-primary"))
        return cssColor(c.textPrimary);
    if (name == QLatin1String("text-secondary"))
        return cssColor(c.textSecondary);
    if (name == QLatin1String("text-placeholder"))
        return cssColor(c.textPlaceholder);
    // accent and border-focus resolve to the same colour.
    if (name == QLatin1String("accent") || name == QLatin1String("border-focus"))
        return cssColor(c.accent);
    if (name == QLatin1String("border"))
        return cssColor(c.border);
    // An unknown token becomes transparent instead of being left as var(...) text.
    return QStringLiteral("transparent");
}

const char *const themedSheetProperty = "rqThemedStyleSheet";

void applyThemedSheet(QWidget *widget)
{
    widget->setStyleSheet(resolveThemeTokens(widget->property(themedSheetProperty).toString()));
}

} // namespace

bool isDarkTheme()
{
    // Lightness runs from 0 to 255, and a window below 128 counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

const ThemeColors &themeColors()
{
    return isDarkTheme() ? darkColors : lightColors;
}

QString resolveThemeTokens(const QString &styleSheet)
{
    // Only lowercase letters and hyphens can name a token. In "border: 1px solid var(--border)",
    // the text around the token is copied unchanged and only the token is replaced by the border
    // colour.
    static const QRegularExpression token(QStringLiteral(R"(var\(--([a-z-]+)\))"));
    QString out;
    out.reserve(styleSheet.size());
    qsizetype last = 0;
    for (auto it = token.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(styleSheet).mid(last, m.capturedStart() - last);
        out += tokenValue(m.captured(1));
        last = m.capturedEnd();
    }
    out += QStringView(styleSheet).mid(last);
    return out;
}

ThemeWatcher &ThemeWatcher::instance()
{
    // Created on first use, and its constructor installs a filter on qApp, so the first call must
    // come after the QApplication exists.
    static ThemeWatcher *watcher = new ThemeWatcher;
    return *watcher;
}

ThemeWatcher::ThemeWatcher() : m_dark(isDarkTheme())
{
    qApp->installEventFilter(this);
}

bool ThemeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        const bool dark = isDarkTheme();
        // A palette change that stays on the same side of the lightness threshold emits nothing.
        if (dark != m_dark) {
            m_dark = dark;
            Q_EMIT themeChanged();
        }
    }
    // Returning false lets every event still reach its target.
    return false;
}

void setThemedStyleSheet(QWidget *widget, const QString &styleSheet)
{
    // A valid property marks a widget that is already connected. A second call therefore only
    // replaces the sheet and adds no second connection. Because the widget is the connection's
    // context, the connection ends when the widget is destroyed.
    const bool watched = widget->property(themedSheetProperty).isValid();
    widget->setProperty(themedSheetProperty, styleSheet);
    applyThemedSheet(widget);
    if (!watched)
        QObject::connect(&ThemeWatcher::instance(), &ThemeWatcher::themeChanged, widget,
                         [widget] { applyThemedSheet(widget); });
}

} // namespace rq::views

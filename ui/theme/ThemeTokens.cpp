#include "ui/theme/ThemeTokens.h"

#include "ui/platform/PageServices.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace rq::theme {

namespace {

// The families the program carries; they count as installed even while their faces are still being
// registered, so the style sheet names them from the start.
bool isEmbeddedFamily(const QString &family)
{
    return family.compare(QLatin1String("Outfit"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Courier Prime"), Qt::CaseInsensitive) == 0;
}

// Qt's style sheets take one family.
QString firstInstalledFamily(const QString &familyList)
{
    // Listing the installed families is not cheap; a list led by a carried family never needs it.
    std::optional<QStringList> installedFamilies;
    const auto installed = [&]() -> const QStringList & {
        if (!installedFamilies)
            installedFamilies = QFontDatabase::families();
        return *installedFamilies;
    };
    for (QString family : familyList.split(QLatin1Char(','))) {
        family = family.trimmed();
        family.remove(QLatin1Char('"'));
        if (family == QLatin1String("sans-serif") || family == QLatin1String("system-ui"))
            return QApplication::font().family();
        if (family == QLatin1String("monospace"))
            return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (isEmbeddedFamily(family) || installed().contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QApplication::font().family();
}

// CSS writes alpha as a fraction; Qt's style sheets want 0 to 255.
QString qtColors(const QString &text)
{
    static const QRegularExpression rgba(
        QStringLiteral(R"(rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d*\.\d+)\s*\))"));
    QString out;
    qsizetype last = 0;
    for (auto it = rgba.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        const int alpha = qRound(match.captured(4).toDouble() * 255);
        out += QStringLiteral("rgba(%1, %2, %3, %4)")
                   .arg(match.captured(1), match.captured(2), match.captured(3))
                   .arg(alpha);
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QString qtValue(const QString &name, const QString &value)
{
    if (name.startsWith(QLatin1String("--font-")))
        return QLatin1Char('"') + firstInstalledFamily(value) + QLatin1Char('"');
    return qtColors(value);
}

const char *const themedSheetProperty = "rqThemedStyleSheet";

void applyThemedSheet(QWidget *widget)
{
    const QString resolved = resolveThemeTokens(widget->property(themedSheetProperty).toString(), currentTheme());
    // Setting a sheet polishes the whole subtree again, even when the text is the same.
    if (resolved != widget->styleSheet())
        widget->setStyleSheet(resolved);
}

} // namespace

QString resolveThemeTokens(const QString &styleSheet, const QString &theme)
{
    const QHash<QString, QString> properties = themeProperties(theme);
    QHash<QString, QString> resolvedValues; // each property is turned into Qt's form once
    static const QRegularExpression token(QStringLiteral(R"(var\(\s*(--[A-Za-z0-9-]+)\s*\))"));
    QString resolved;
    resolved.reserve(styleSheet.size() + styleSheet.size() / 4);
    qsizetype last = 0;
    for (auto it = token.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        resolved += QStringView(styleSheet).mid(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        const auto found = properties.constFind(name);
        const QString fixed = found == properties.cend() ? fixedColorValue(name) : QString();
        if (found != properties.cend() || !fixed.isEmpty()) {
            auto value = resolvedValues.constFind(name);
            if (value == resolvedValues.cend())
                value = resolvedValues.insert(name, qtValue(name, fixed.isEmpty() ? *found : fixed));
            resolved += *value;
        } else {
            platform::logError(QStringLiteral("Unknown theme property ") + name);
        }
        last = match.capturedEnd();
    }
    resolved += QStringView(styleSheet).mid(last);
    return resolved;
}

QString resolveStyleSheet(const QString &styleTemplate, const QString &theme)
{
    return qtColors(resolveThemeTokens(styleTemplate, theme));
}

void setThemedStyleSheet(QWidget *widget, const QString &styleSheet)
{
    const bool watched = widget->property(themedSheetProperty).isValid();
    widget->setProperty(themedSheetProperty, styleSheet);
    applyThemedSheet(widget);
    if (!watched)
        QObject::connect(&ThemeSignals::instance(), &ThemeSignals::themeChanged, widget,
                         [widget] { applyThemedSheet(widget); });
}

} // namespace rq::theme

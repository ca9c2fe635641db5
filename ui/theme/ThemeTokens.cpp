#include "ui/theme/ThemeTokens.h"

#include "ui/platform/PageServices.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QApplication>
#include <QFontDatabase>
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

bool isSpaceAt(QStringView text, qsizetype at)
{
    return at < text.size() && text[at].isSpace();
}

// One "var(--name)" read from `at`: the name and the end of the call, or nothing for any other text.
struct ThemeReference
{
    QStringView name;
    qsizetype end = 0;
};

std::optional<ThemeReference> readThemeReference(QStringView text, qsizetype at)
{
    at += 4; // "var("
    while (isSpaceAt(text, at))
        ++at;
    const qsizetype from = at;
    if (!text.mid(at).startsWith(QLatin1String("--")))
        return std::nullopt;
    at += 2;
    const auto isNameCharacter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    };
    while (at < text.size() && isNameCharacter(text[at]))
        ++at;
    if (at == from + 2)
        return std::nullopt;
    const QStringView name = text.mid(from, at - from);
    while (isSpaceAt(text, at))
        ++at;
    if (at >= text.size() || text[at] != QLatin1Char(')'))
        return std::nullopt;
    return ThemeReference{name, at + 1};
}

// One "rgba(r, g, b, a)" whose alpha is written as a fraction ("0.1", ".5"), read from `at`; the
// alpha in Qt's 0 to 255 and the end of the call, or nothing for any other text. The colour may
// also be one "#RRGGBB" in place of the three channels, as "rgba(var(--text-primary), .8)" reads
// once its token is resolved: a theme colour at a fraction.
struct FractionalRgba
{
    QString red, green, blue;
    int alpha = 0;
    qsizetype end = 0;
};

// "#RRGGBB" followed by a comma at `at`, as three channels; `at` moves past the comma.
bool readHexChannels(QStringView text, qsizetype &at, FractionalRgba &color)
{
    if (at >= text.size() || text[at] != QLatin1Char('#'))
        return false;
    const QColor hex(text.mid(at, 7));
    at += 7;
    while (isSpaceAt(text, at))
        ++at;
    if (!hex.isValid() || at >= text.size() || text[at] != QLatin1Char(','))
        return false;
    ++at;
    color.red = QString::number(hex.red());
    color.green = QString::number(hex.green());
    color.blue = QString::number(hex.blue());
    return true;
}

std::optional<FractionalRgba> readFractionalRgba(QStringView text, qsizetype at)
{
    const auto skipSpaces = [&] {
        while (isSpaceAt(text, at))
            ++at;
    };
    const auto digits = [&](bool allowEmpty) -> std::optional<QStringView> {
        const qsizetype from = at;
        while (at < text.size() && text[at].isDigit())
            ++at;
        if (at == from && !allowEmpty)
            return std::nullopt;
        return text.mid(from, at - from);
    };
    const auto expect = [&](QChar c) {
        skipSpaces();
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    };
    at += 5; // "rgba("
    FractionalRgba color;
    skipSpaces();
    if (at < text.size() && text[at] == QLatin1Char('#')) {
        if (!readHexChannels(text, at, color))
            return std::nullopt;
    } else {
        QString *channels[] = {&color.red, &color.green, &color.blue};
        for (QString *channel : channels) {
            skipSpaces();
            const std::optional<QStringView> value = digits(false);
            if (!value || !expect(QLatin1Char(',')))
                return std::nullopt;
            *channel = value->toString();
        }
    }
    skipSpaces();
    const qsizetype alphaFrom = at;
    if (!digits(true) || at >= text.size() || text[at] != QLatin1Char('.'))
        return std::nullopt;
    ++at;
    if (!digits(false))
        return std::nullopt;
    const double alpha = text.mid(alphaFrom, at - alphaFrom).toDouble();
    if (!expect(QLatin1Char(')')))
        return std::nullopt;
    color.alpha = qRound(alpha * 255);
    color.end = at;
    return color;
}

// CSS writes alpha as a fraction; Qt's style sheets want 0 to 255.
QString qtColors(const QString &text)
{
    const QLatin1String call("rgba(");
    QString out;
    qsizetype last = 0;
    for (qsizetype at = text.indexOf(call); at >= 0; at = text.indexOf(call, at + 1)) {
        const std::optional<FractionalRgba> color = readFractionalRgba(text, at);
        if (!color)
            continue;
        out += QStringView(text).mid(last, at - last);
        out += QStringLiteral("rgba(%1, %2, %3, %4)")
                   .arg(color->red, color->green, color->blue)
                   .arg(color->alpha);
        last = color->end;
        at = color->end - 1;
    }
    if (last == 0)
        return text;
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
    const QLatin1String call("var(");
    QString resolved;
    resolved.reserve(styleSheet.size() + styleSheet.size() / 4);
    qsizetype last = 0;
    for (qsizetype at = styleSheet.indexOf(call); at >= 0; at = styleSheet.indexOf(call, at + 1)) {
        const std::optional<ThemeReference> reference = readThemeReference(styleSheet, at);
        if (!reference)
            continue;
        resolved += QStringView(styleSheet).mid(last, at - last);
        const QString name = reference->name.toString();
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
        last = reference->end;
        at = reference->end - 1;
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

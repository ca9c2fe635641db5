#include "ui/shell/Theme.h"

#include "ui/platform/AssetSource.h"
#include "ui/platform/PageServices.h"

#include <QApplication>
#include <QResource>
#include <QFontDatabase>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <utility>

#include <initializer_list>
#include <optional>
#include <span>

#include <utility>
#include <vector>

namespace rq::shell {

namespace {

struct ThemeProperty
{
    const char *name;
    const char *light;
    const char *dark; // nullptr: the light value holds in both themes
};

// The theme table; the dark set names only what it changes.
const std::vector<ThemeProperty> &themeTable()
{
    static const std::vector<ThemeProperty> table = {
        {"--font-system", "\"Segoe UI\", system-ui, sans-serif", nullptr},
        {"--font-mono", "\"Courier Prime\", \"Courier New\", monospace", nullptr},
        {"--font-logo", "\"Outfit\", sans-serif", nullptr},
        {"--bg-primary", "#F9F8F6", "#0F0F0F"},
        {"--bg-secondary", "#FFFFFF", "#161616"},
        {"--bg-tertiary", "#F0EFEA", "#222222"},
        {"--text-primary", "#1A1A1A", "#EAEAEA"},
        {"--text-secondary", "#5C5C60", "#9E9E9E"},
        {"--text-placeholder", "#A1A1AA", "#757575"},
        {"--accent", "#C59F74", "#D4AF37"},
        {"--accent-hover", "#A87F55", "#E5C35E"},
        {"--accent-soft", "rgba(197, 159, 116, .15)", "rgba(212, 175, 55, .15)"},
        {"--border", "#E5E5E5", "#2A2A2A"},
        {"--border-focus", "#C59F74", "#D4AF37"},
        {"--titlebar-bg", "#F9F8F6", "#0F0F0F"},
        {"--titlebar-hover", "#F0EFEA", "#222222"},
        {"--titlebar-close-hover", "#E81123", nullptr},
        {"--titlebar-close-text", "#FFFFFF", nullptr},
        {"--radius-sm", "4px", nullptr},
        {"--radius-md", "8px", nullptr},
        {"--radius-lg", "12px", nullptr},
        {"--shadow-sm", "0 1px 3px rgba(0,0,0,.1)", nullptr},
        {"--shadow-md", "0 4px 6px rgba(0,0,0,.05)", nullptr},
    };
    return table;
}

QString s_currentTheme = QStringLiteral("light");

// Qt's style sheets take one family and an alpha of 0 to 255; the theme's CSS values are turned
// into that form here.
// The families the program carries; they count as installed even while their faces are still being
// registered, so the style sheet names them from the start.
bool isEmbeddedFamily(const QString &family)
{
    return family.compare(QLatin1String("Outfit"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Courier Prime"), Qt::CaseInsensitive) == 0;
}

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
    return value;
}

QColor colorOf(const QHash<QString, QString> &properties, const QString &name)
{
    return QColor(properties.value(name));
}

QPalette themePalette(const QHash<QString, QString> &p)
{
    QPalette palette;
    const QColor bgPrimary = colorOf(p, QStringLiteral("--bg-primary"));
    const QColor bgSecondary = colorOf(p, QStringLiteral("--bg-secondary"));
    const QColor bgTertiary = colorOf(p, QStringLiteral("--bg-tertiary"));
    const QColor text = colorOf(p, QStringLiteral("--text-primary"));
    const QColor textSecondary = colorOf(p, QStringLiteral("--text-secondary"));
    const QColor placeholder = colorOf(p, QStringLiteral("--text-placeholder"));
    const QColor accent = colorOf(p, QStringLiteral("--accent"));
    const QColor border = colorOf(p, QStringLiteral("--border"));
    palette.setColor(QPalette::Window, bgPrimary);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, bgSecondary);
    palette.setColor(QPalette::AlternateBase, bgTertiary);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, bgSecondary);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::ToolTipBase, bgSecondary);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Mid, border);
    palette.setColor(QPalette::Midlight, border);
    palette.setColor(QPalette::Light, bgSecondary);
    palette.setColor(QPalette::Dark, textSecondary);
    palette.setColor(QPalette::Disabled, QPalette::Text, placeholder);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, placeholder);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, placeholder);
    return palette;
}

QString styleTemplate()
{
    if (const std::optional<platform::Asset> asset = platform::fetchAsset(QStringLiteral("style.qss")))
        return QString::fromUtf8(asset->bytes);
    // Without a host (tests, tools) the copy built into the program serves.
    const QResource builtIn(QStringLiteral(":/reelquill/style.qss"));
    if (!builtIn.isValid())
        return {};
    return QString::fromUtf8(builtIn.uncompressedData());
}

} // namespace

QHash<QString, QString> themeProperties(const QString &theme)
{
    const bool dark = theme == QLatin1String("dark");
    QHash<QString, QString> properties;
    for (const ThemeProperty &property : themeTable()) {
        const char *value = dark && property.dark ? property.dark : property.light;
        properties.insert(QString::fromLatin1(property.name), QString::fromUtf8(value));
    }
    return properties;
}

QString resolveStyleSheet(const QString &styleTemplate, const QString &theme)
{
    const QHash<QString, QString> properties = themeProperties(theme);
    QHash<QString, QString> resolvedValues; // each property is turned into Qt's form once
    static const QRegularExpression token(QStringLiteral(R"(var\(\s*(--[A-Za-z0-9-]+)\s*\))"));
    QString resolved;
    resolved.reserve(styleTemplate.size() + styleTemplate.size() / 4);
    qsizetype last = 0;
    for (auto it = token.globalMatch(styleTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        resolved += QStringView(styleTemplate).mid(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        const auto found = properties.constFind(name);
        if (found != properties.cend()) {
            auto value = resolvedValues.constFind(name);
            if (value == resolvedValues.cend())
                value = resolvedValues.insert(name, qtValue(name, *found));
            resolved += *value;
        } else {
            platform::logError(QStringLiteral("Unknown theme property ") + name);
        }
        last = match.capturedEnd();
    }
    resolved += QStringView(styleTemplate).mid(last);
    return qtColors(resolved);
}

void applyTheme(const QString &theme)
{
    s_currentTheme = theme == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light");
    static const QString sheetTemplate = styleTemplate();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The palette first: views that draw themselves read the theme from it.
    QApplication::setPalette(themePalette(themeProperties(theme)));
    app->setStyleSheet(resolveStyleSheet(sheetTemplate, theme));
    Q_EMIT ThemeSignals::instance().themeApplied(s_currentTheme);
}

ThemeSignals &ThemeSignals::instance()
{
    static ThemeSignals notifier;
    return notifier;
}

QString themeValue(const QString &nameOrColor)
{
    if (!nameOrColor.startsWith(QLatin1String("--")))
        return nameOrColor;
    return themeProperties(s_currentTheme).value(nameOrColor);
}

QString currentTheme()
{
    return s_currentTheme;
}

namespace {

// The faces of the family "Outfit", which the title bar and the home screen show; the semi-bold and
// extra-bold files name families of their own ("Outfit SemiBold", "Outfit ExtraBold").
const char *const logoFaces[] = {"fonts/outfit-400.ttf", "fonts/outfit-700.ttf"};
const char *const laterLogoFaces[] = {"fonts/outfit-600.ttf", "fonts/outfit-800.ttf"};
const char *const screenplayFaces[] = {"fonts/courier-prime-400.ttf", "fonts/courier-prime-700.ttf",
                                       "fonts/courier-prime-400-italic.ttf", "fonts/courier-prime-700-italic.ttf"};

struct FontFile
{
    QString name;
    QByteArray bytes;
};

std::vector<FontFile> fetchFonts(std::initializer_list<std::span<const char *const>> lists)
{
    std::vector<FontFile> fonts;
    for (std::span<const char *const> files : lists) {
        for (const char *file : files) {
            const QString name = QString::fromLatin1(file);
            if (std::optional<platform::Asset> asset = platform::fetchAsset(name))
                fonts.push_back({name, std::move(asset->bytes)});
            else
                platform::logError(QStringLiteral("Font not embedded: ") + name);
        }
    }
    return fonts;
}

int addFonts(const std::vector<FontFile> &fonts)
{
    int added = 0;
    for (const FontFile &font : fonts) {
        if (QFontDatabase::addApplicationFontFromData(font.bytes) >= 0)
            ++added;
        else
            platform::logError(QStringLiteral("Font could not be registered: ") + font.name);
    }
    return added;
}

} // namespace

int registerEmbeddedFonts()
{
    return addFonts(fetchFonts({logoFaces, laterLogoFaces, screenplayFaces}));
}

namespace {

// Adding a font makes the font database read the system's fonts again at its next use, so the
// screenplay faces are added once the first frame is on the screen, not while it is being drawn.
class AfterFirstPaint : public QObject
{
public:
    explicit AfterFirstPaint(std::function<void()> work) : QObject(qApp), m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && m_work) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::exchange(m_work, {})();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void registerEmbeddedFontsAtStart()
{
    addFonts(fetchFonts({logoFaces}));
    if (qApp)
        new AfterFirstPaint([] { addFonts(fetchFonts({laterLogoFaces, screenplayFaces})); });
    else
        addFonts(fetchFonts({laterLogoFaces, screenplayFaces}));
}

} // namespace rq::shell

#include "ui/shell/Theme.h"

#include "ui/platform/AssetSource.h"
#include "ui/platform/PageServices.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"

#include <QApplication>
#include <QResource>
#include <QFontDatabase>
#include <QPalette>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <utility>

#include <initializer_list>
#include <optional>
#include <span>

#include <utility>
#include <vector>

namespace rq::shell {

namespace {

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

void applyTheme(const QString &theme)
{
    // The widgets that draw themselves restyle first, so the application's sheet below polishes
    // them once with their new sheets in place.
    theme::ThemeSignals::instance().setTheme(theme);
    const QString applied = theme::currentTheme();
    static const QString sheetTemplate = styleTemplate();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setPalette(themePalette(theme::themeProperties(applied)));
    app->setStyleSheet(theme::resolveStyleSheet(sheetTemplate, applied));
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

QStringList startFontFiles()
{
    QStringList files;
    for (const char *file : logoFaces)
        files.append(QString::fromLatin1(file));
    return files;
}

std::function<void()> startRegisteringEmbeddedFonts()
{
    const auto addLater = [] {
        if (qApp)
            new AfterFirstPaint([] { addFonts(fetchFonts({laterLogoFaces, screenplayFaces})); });
        else
            addFonts(fetchFonts({laterLogoFaces, screenplayFaces}));
    };
    const auto addStartFaces = [] {
        addFonts(fetchFonts({logoFaces}));
        // Every added face has the database read the system's fonts again at its next use; that
        // happens here, once, rather than at the first text.
        QFontDatabase::families();
    };
    auto work = std::make_shared<std::future<void>>();
    try {
        *work = std::async(std::launch::async, addStartFaces);
    } catch (const std::system_error &) {
        addStartFaces();
    }
    return [work, addLater] {
        if (work->valid())
            work->get();
        addLater();
    };
}

} // namespace rq::shell

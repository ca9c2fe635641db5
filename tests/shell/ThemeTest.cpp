/*
 * Tests the theme layer. themeProperties gives the token table for a theme name. resolveStyleSheet
 * fills the style sheet template from those tokens. applyTheme sets the application palette, the
 * style sheet and the current theme name. The tests check which tokens the dark set changes, that
 * only the exact name "dark" selects it, and that a resolved sheet keeps no var( reference and no
 * fractional alpha. The last test changes application-wide state and finishes on light.
 */
#include "ui/shell/Theme.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/ThemeTokens.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>

#include <gtest/gtest.h>

using rq::shell::applyTheme;
using rq::theme::resolveStyleSheet;
using rq::theme::themeProperties;

namespace {

QString styleTemplate()
{
    // RQ_SOURCE_DIR is pasted in by string-literal concatenation, so this reads the template from
    // the source tree. EXPECT_TRUE is used because ASSERT_* cannot be used in a function that
    // returns a value; if the open fails, an empty string comes back and the caller's contains
    // check fails instead.
    QFile file(QStringLiteral(RQ_SOURCE_DIR "/ui/assets/style.qss"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

TEST(Theme, DarkChangesTheThirteenColoursAndNothingElse)
{
    const auto light = themeProperties(QStringLiteral("light"));
    const auto dark = themeProperties(QStringLiteral("dark"));
    // Both sets must hold 23 tokens. The loop below walks only the light keys, so this size check
    // is what ties the two key sets together.
    ASSERT_EQ(light.size(), 23);
    ASSERT_EQ(dark.keys().size(), 23);

    const QStringList switching = {"--bg-primary",  "--bg-secondary",   "--bg-tertiary", "--text-primary",
                                   "--text-secondary", "--text-placeholder", "--accent", "--accent-hover",
                                   "--accent-soft", "--border",         "--border-focus", "--titlebar-bg",
                                   "--titlebar-hover"};
    // Of the 23 light tokens, the 13 named in switching must differ in dark and the other 10 must
    // be identical, for example --titlebar-close-hover.
    for (auto it = light.cbegin(); it != light.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (switching.contains(it.key()))
            EXPECT_NE(dark.value(it.key()), it.value());
        else
            EXPECT_EQ(dark.value(it.key()), it.value());
    }
    EXPECT_EQ(light.value("--bg-primary"), "#F9F8F6");
    EXPECT_EQ(dark.value("--bg-primary"), "#0F0F0F");
    EXPECT_EQ(dark.value("--accent"), "#D4AF37");
    EXPECT_EQ(dark.value("--titlebar-close-hover"), "#E81123");
    EXPECT_EQ(light.value("--accent-soft"), "rgba(197, 159, 116, .15)");
}

TEST(Theme, AnyValueOtherThanDarkIsTheLightSet)
{
    const auto light = themeProperties(QStringLiteral("light"));
    // Matching is exact: a wrong case ("Dark"), an unknown name, an empty string or a trailing
    // space all fall back to the light set.
    for (const char *value : {"", "Dark", "solarized", "light "})
        EXPECT_EQ(themeProperties(QString::fromLatin1(value)), light) << value;
}

TEST(Theme, TheTemplateResolvesEveryTokenForBothThemes)
{
    const QString sheet = styleTemplate();
    // This guard makes sure the template really uses tokens; otherwise the missing-var( check
    // below would pass without testing anything.
    ASSERT_TRUE(sheet.contains(QStringLiteral("var(--bg-primary)")));
    const QString light = resolveStyleSheet(sheet, QStringLiteral("light"));
    const QString dark = resolveStyleSheet(sheet, QStringLiteral("dark"));
    for (const QString &resolved : {light, dark}) {
        EXPECT_FALSE(resolved.contains(QStringLiteral("var(")));
        // Qt reads alpha as 0 to 255, never as a fraction.
        EXPECT_FALSE(resolved.contains(QRegularExpression(QStringLiteral(R"(rgba\([^)]*,\s*\.\d)"))));
    }
    EXPECT_TRUE(light.contains(QStringLiteral("#F9F8F6")));
    EXPECT_FALSE(light.contains(QStringLiteral("#0F0F0F")));
    EXPECT_TRUE(dark.contains(QStringLiteral("#0F0F0F")));
    EXPECT_TRUE(dark.contains(QStringLiteral("#E81123"))); // the close button keeps its red
    // Resolution turns the fractional alpha of --accent-soft into Qt's 0 to 255 scale: .15 × 255 =
    // 38.25, written as 38.
    EXPECT_TRUE(light.contains(QStringLiteral("rgba(197, 159, 116, 38)")));
}

TEST(Theme, ApplyingSwitchesThePaletteBothWays)
{
    // applyTheme changes state shared by the whole application, so the order matters here. Dark
    // goes first and light last, which leaves later tests in the process on the light palette and
    // sheet.
    applyTheme(QStringLiteral("dark"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#0F0F0F"));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor("#EAEAEA"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#0F0F0F")));

    applyTheme(QStringLiteral("light"));
    EXPECT_EQ(rq::theme::currentTheme(), QStringLiteral("light"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#F9F8F6"));
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("#0F0F0F")));
}

} // namespace

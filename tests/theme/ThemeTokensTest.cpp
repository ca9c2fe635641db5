#include "ui/theme/ThemeTokens.h"

#include <QStringList>

#include <gtest/gtest.h>

using rq::theme::resolveStyleSheet;
using rq::theme::resolveThemeTokens;

namespace {

QStringList s_warnings;

void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        s_warnings.append(message);
}

// Collects the warnings logged while it lives.
struct WarningLog
{
    WarningLog() : previous(qInstallMessageHandler(keepWarning)) { s_warnings.clear(); }
    ~WarningLog() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

TEST(ThemeTokens, ResolveToTheValuesOfTheTheme)
{
    struct Case
    {
        const char *sheet;
        const char *theme;
        const char *resolved;
    };
    const Case cases[] = {
        {"QLabel { color: var(--text-primary); }", "light", "QLabel { color: #1A1A1A; }"},
        {"QLabel { color: var( --text-primary ); }", "dark", "QLabel { color: #EAEAEA; }"},
        {"border: 1px solid var(--border); background: var(--bg-secondary);", "solarized",
         "border: 1px solid #E5E5E5; background: #FFFFFF;"},
        // Qt reads alpha as 0 to 255; the sheet's own colours are left as they are written.
        {"background: var(--accent-soft); color: rgba(0, 0, 0, 0.02);", "dark",
         "background: rgba(212, 175, 55, 38); color: rgba(0, 0, 0, 0.02);"},
        // The colours that stay the same in both themes resolve the same way.
        {"color: var(--danger); background: var(--danger-soft);", "light",
         "color: #ef4444; background: rgba(239, 68, 68, 26);"},
        {"color: var(--danger); background: var(--danger-soft);", "dark",
         "color: #ef4444; background: rgba(239, 68, 68, 26);"},
        {"QLabel[tone=\"positive\"] { color: var(--positive); }", "dark", "QLabel[tone=\"positive\"] { color: #10b981; }"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveThemeTokens(QString::fromLatin1(c.sheet), QString::fromLatin1(c.theme)),
                  QString::fromLatin1(c.resolved))
            << c.sheet;
}

TEST(ThemeTokens, AnUnknownPropertyIsLoggedAndLeavesNothing)
{
    WarningLog log;
    const QString resolved = resolveThemeTokens(
        QStringLiteral("QFrame { background: var(--bg-primary); border-color: var(--no-such-colour); }"),
        QStringLiteral("light"));
    // The declaration is left without a value, which Qt drops; it never becomes "transparent".
    EXPECT_EQ(resolved, QStringLiteral("QFrame { background: #F9F8F6; border-color: ; }"));
    ASSERT_EQ(s_warnings.size(), 1);
    EXPECT_TRUE(s_warnings.at(0).contains(QStringLiteral("--no-such-colour"))) << s_warnings.at(0).toStdString();
}

TEST(ThemeTokens, TheApplicationSheetAlsoTurnsItsOwnColoursIntoQtsForm)
{
    EXPECT_EQ(resolveStyleSheet(QStringLiteral("a { color: var(--text-secondary); background: rgba(59, 130, 246, 0.05); }"),
                                QStringLiteral("light")),
              QStringLiteral("a { color: #5C5C60; background: rgba(59, 130, 246, 13); }"));
    // A theme colour at a fraction, in each theme; a malformed one stays as written.
    EXPECT_EQ(resolveStyleSheet(QStringLiteral("a { color: rgba(var(--text-primary), .8); }"), QStringLiteral("light")),
              QStringLiteral("a { color: rgba(26, 26, 26, 204); }"));
    EXPECT_EQ(resolveStyleSheet(QStringLiteral("a { color: rgba( var(--text-primary) , 0.8); }"), QStringLiteral("dark")),
              QStringLiteral("a { color: rgba(234, 234, 234, 204); }"));
    EXPECT_EQ(resolveStyleSheet(QStringLiteral("a { color: rgba(#12, .8); }"), QStringLiteral("light")),
              QStringLiteral("a { color: rgba(#12, .8); }"));
}

} // namespace

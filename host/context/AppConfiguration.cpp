/*
 * Fixed values that the application context is built from: the product's names, version, icons and
 * licence, the main window's settings, and page security left at its defaults.
 */
#include "host/context/AppConfiguration.h"

namespace rq::context {

namespace {

// Parts that are missing or not numbers become 0: "1.0.2" gives 1, 0, 2; "2" gives 2, 0, 0;
// "1.x.3" gives 1, 0, 3.
SemanticVersion parseVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    SemanticVersion v;
    v.major = parts.value(0).toInt();
    v.minor = parts.value(1).toInt();
    v.patch = parts.value(2).toInt();
    return v;
}

} // namespace

AppConfiguration appConfiguration()
{
    AppConfiguration c;
    c.productName = QStringLiteral("ReelQuill");
    c.version = QStringLiteral("1.0.2");
    c.identifier = QStringLiteral("com.reelquill.app");
    c.builtInterface = QStringLiteral("../ui/assets");
    c.developmentAddress = QStringLiteral("http://localhost:1420");
    c.bundleIcons = {QStringLiteral("icons/32x32.png"), QStringLiteral("icons/128x128.png"),
                     QStringLiteral("icons/128x128@2x.png"), QStringLiteral("icons/icon.icns"),
                     QStringLiteral("icons/icon.ico")};
    c.licenseFile = QStringLiteral("license.txt");

    MainWindowSettings &w = c.mainWindow;
    w.label = QStringLiteral("main");
    w.startPage = QStringLiteral("index.html");
    w.title = QStringLiteral("ReelQuill");
    // Only these window fields are set here; every other field keeps the default from its
    // declaration.
    w.size = QSize(1200, 800);
    w.minimumSize = QSize(800, 600);
    return c;
}

PackageFacts packageFacts()
{
    PackageFacts p;
    p.name = QStringLiteral("ReelQuill");
    // This is the same text as the configuration's version, written a second time, so the two must
    // be changed together.
    p.version = parseVersion(QStringLiteral("1.0.2"));
    p.authors = QStringLiteral("you");
    p.description = QStringLiteral("A filmmaking and screenwriting software");
    p.shortName = QStringLiteral("reelquill");
    return p;
}

PageSecuritySettings pageSecuritySettings()
{
    // Every field keeps its default: no content security policy, and each switch is off.
    return {};
}

} // namespace rq::context

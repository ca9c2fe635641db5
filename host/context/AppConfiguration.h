#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace rq::context {

// The one window the program opens at start.
struct MainWindowSettings
{
    QString label;
    QString startPage;
    QString title;
    QSize size;
    QSize minimumSize;
    bool decorated = false; // no system frame: the interface draws its own title bar
    bool shadow = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool transparent = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool visibleOnAllWorkspaces = false;
    bool skipTaskbar = false;
    bool contentProtected = false;
    bool dragDropEnabled = true;
    bool incognito = false;
    bool zoomHotkeysEnabled = false;
    bool browserExtensionsEnabled = false;
    bool scriptsEnabled = true;
    bool autofill = true;
    bool centred = true;
};

struct AppConfiguration
{
    QString productName;
    QString version;
    QString identifier;
    MainWindowSettings mainWindow;
    QString builtInterface;     // where the interface's files are taken from when the program is built
    QString developmentAddress; // used by development builds only
    QStringList bundleIcons;
    QString licenseFile;
};

struct SemanticVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

struct PackageFacts
{
    QString name;
    SemanticVersion version;
    QString authors;
    QString description;
    QString shortName;
};

// How the page is secured. Nothing here is switched on: the interface is the program's own code.
struct PageSecuritySettings
{
    QString contentSecurityPolicy; // empty: none
    bool freezePrototype = false;
    bool globalHostObject = false;
    bool assetProtocol = false;
    bool isolatedMessaging = false;
};

AppConfiguration appConfiguration();
PackageFacts packageFacts();
PageSecuritySettings pageSecuritySettings();

} // namespace rq::context

/*
 * Decides what the interface may do through the window shell. `checkRequest` tests an operation
 * name, a window or web-view label and an origin against the denied and allowed grants. It returns
 * the path and link scopes of the grants that matched. `checkPath` then tests a cleaned, absolute
 * path against those scopes and against the paths picked in dialogs, which `PickedPathGrants`
 * holds under a lock. `checkLink` tests a link against the "opener" extension's URL patterns.
 * `programCapabilitySet` builds the fixed set the program runs with.
 */
#include "host/context/CapabilitySet.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace rq::context {

namespace {

bool globFrom(QStringView p, QStringView t, bool literalSeparator)
{
    while (!p.isEmpty()) {
        const QChar c = p.front();
        if (c == QLatin1Char('*')) {
            const bool doubleStar = p.size() > 1 && p[1] == QLatin1Char('*');
            const QStringView rest = p.mid(doubleStar ? 2 : 1);
            const bool crossesSeparator = doubleStar || !literalSeparator;
            // The split point runs up to and including t.size(), so a star can take the whole rest
            // of the text, or nothing.
            for (qsizetype i = 0; i <= t.size(); ++i) {
                if (globFrom(rest, t.mid(i), literalSeparator))
                    return true;
                // A single star may not swallow a "/" when separators are literal, so every split
                // point after the first "/" is skipped.
                if (i < t.size() && !crossesSeparator && t[i] == QLatin1Char('/'))
                    return false;
            }
            return false;
        }
        if (t.isEmpty())
            return false;
        if (c == QLatin1Char('?')) {
            // "?" matches a "/" only when separators are not literal, as in link patterns.
            if (literalSeparator && t.front() == QLatin1Char('/'))
                return false;
        } else if (c != t.front()) {
            return false;
        }
        p = p.mid(1);
        t = t.mid(1);
    }
    // The pattern is used up, so the match holds only if no text is left over.
    return t.isEmpty();
}

// Only string values under `key` count; a "url" entry is ignored when "path" patterns are
// gathered, and the reverse.
QStringList patternsOf(const std::vector<ScopeValue> &values, std::string_view key)
{
    QStringList patterns;
    for (const ScopeValue &value : values) {
        if (value[key].isString())
            patterns << value[key].toQString();
    }
    return patterns;
}

bool anyMatches(const QStringList &patterns, const QString &text, bool literalSeparator)
{
    for (const QString &pattern : patterns) {
        if (globMatches(pattern, text, literalSeparator))
            return true;
    }
    return false;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString withLowerCaseScheme(const QString &link)
{
    // A scheme: a letter, then letters, digits, "+", "-" or ".", up to the first ":".
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // Covers no colon (-1), a leading colon (0) and a first character that is not a letter; the
    // link comes back unchanged in each case.
    if (colon <= 0 || !isAsciiLetter(link.front()))
        return link;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = link.at(i);
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+')
            && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return link;
    }
    return link.left(colon).toLower() + link.mid(colon);
}

// The origin must be equal. After that, the grant applies if the window label matches any window
// pattern or the web-view label matches any web-view pattern. "main" holds no glob characters, so
// it matches only the label "main".
bool grantMatches(const OperationGrant &grant, const QString &windowLabel, const QString &webviewLabel,
                  RequestOrigin origin)
{
    if (grant.context != origin)
        return false;
    return anyMatches(grant.windows, windowLabel, false) || anyMatches(grant.webviews, webviewLabel, false);
}

// Concatenates both lists, so duplicates are kept. Allow and deny entries from several grants all
// take part in later tests.
void appendScope(GrantScope &into, const GrantScope &from)
{
    into.allow.insert(into.allow.end(), from.allow.begin(), from.allow.end());
    into.deny.insert(into.deny.end(), from.deny.begin(), from.deny.end());
}

ScopeValue pathScope(const char *pattern)
{
    return core::Value::object({{"path", pattern}});
}

ScopeValue urlScope(const char *pattern)
{
    return core::Value::object({{"url", pattern}});
}

// A grant for the window "main", from local content, with an optional key into `operationScopes`.
OperationGrant mainGrant(std::optional<std::uint64_t> scope = std::nullopt)
{
    OperationGrant grant;
    grant.windows = {QStringLiteral("main")};
    grant.context = RequestOrigin::Local;
    grant.scope = scope;
    return grant;
}

// The length of the root that begins an absolute, cleaned path: "/" or a drive's "C:/".
qsizetype rootLength(const QString &path)
{
    if (path.size() >= 3 && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('/'))
        return 3;
    return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

// The path in the form the file system uses it: absolute, without "." and ".." steps. A ".." at the
// root stays at the root, as the file system treats it, so "/../etc/passwd" is "/etc/passwd".
QString cleanedAbsolute(const QString &path)
{
    // An empty or relative path gives an empty result, and every caller treats that as "not
    // granted".
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    QString clean = QDir::cleanPath(path);
    const qsizetype root = rootLength(clean);
    // Example: "/../etc/passwd" has root 1. The text after the root starts with "..", rest is
    // "/etc/passwd", and "../" is removed, giving "/etc/passwd". A bare "/.." is truncated to "/".
    while (QStringView(clean).mid(root).startsWith(QLatin1String(".."))) {
        const QStringView rest = QStringView(clean).mid(root + 2);
        if (rest.isEmpty())
            clean.truncate(root);
        else if (rest.front() == QLatin1Char('/'))
            clean.remove(root, 3);
        else
            break; // a name that only begins with "..", such as "..notes"
    }
    return clean;
}

} // namespace

bool globMatches(QStringView pattern, QStringView text, bool literalSeparator)
{
    return globFrom(pattern, text, literalSeparator);
}

QString extensionOfOperation(const QString &operation)
{
    static const QString prefix = QStringLiteral("plugin:");
    // With no "|", or a name outside the "plugin:" form, the result is empty. Looking that up in
    // `extensionScopes` finds nothing.
    if (!operation.startsWith(prefix))
        return {};
    const qsizetype bar = operation.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return operation.mid(prefix.size(), bar - prefix.size());
}

// Paths are stored cleaned, so a later `allows` on a spelling with "." or ".." still matches. A
// relative path is dropped without notice.
void PickedPathGrants::allowFile(const QString &path)
{
    const QString clean = cleanedAbsolute(path);
    if (clean.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_files.insert(clean);
}

void PickedPathGrants::allowFolder(const QString &path)
{
    const QString clean = cleanedAbsolute(path);
    if (clean.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_folders.insert(clean);
}

bool PickedPathGrants::allows(const QString &path) const
{
    const QString clean = cleanedAbsolute(path);
    if (clean.isEmpty())
        return false;
    // The lock guards both sets against `allow*` and `allows` running at the same time on
    // different threads.
    QMutexLocker locker(&m_lock);
    if (m_files.contains(clean) || m_folders.contains(clean))
        return true;
    // Only one level is granted. A folder "/d" allows "/d/f" but not "/d/sub/f". The comparison
    // keeps "/", whose parent is itself, from counting as its own folder.
    const QString parent = QFileInfo(clean).path();
    return parent != clean && m_folders.contains(parent);
}

Checked<ResolvedGrants> CapabilitySet::checkRequest(const QString &operation, const QString &windowLabel,
                                                    const QString &webviewLabel, RequestOrigin origin) const
{
    const auto refusal = [&] {
        return Checked<ResolvedGrants>::refuse(QStringLiteral("Command ") + operation +
                                               QStringLiteral(" not allowed by ACL"));
    };
    // Deny is checked first. A matching denied grant refuses the request even when an allowed
    // grant also matches. Every refusal carries the same text.
    if (auto denied = deniedOperations.find(operation); denied != deniedOperations.end()) {
        for (const OperationGrant &grant : denied->second) {
            if (grantMatches(grant, windowLabel, webviewLabel, origin))
                return refusal();
        }
    }
    const auto allowed = allowedOperations.find(operation);
    if (allowed == allowedOperations.end())
        return refusal();

    ResolvedGrants resolved;
    resolved.operation = operation;
    bool matched = false;
    // The scopes of all matching grants are merged. A grant without a scope, or with an id missing
    // from `operationScopes`, adds nothing but still counts as a match. Example:
    // "plugin:fs|readFileBytes" from "main" matches both of its grants, and only the second adds
    // the "**" path pattern.
    for (const OperationGrant &grant : allowed->second) {
        if (!grantMatches(grant, windowLabel, webviewLabel, origin))
            continue;
        matched = true;
        if (grant.scope) {
            if (auto scope = operationScopes.find(*grant.scope); scope != operationScopes.end())
                appendScope(resolved.operationScope, scope->second);
        }
    }
    if (!matched)
        return refusal();
    // The extension scope applies to every operation of that extension. For "plugin:fs|…" it is
    // the "fs" scope.
    if (auto scope = extensionScopes.find(extensionOfOperation(operation)); scope != extensionScopes.end())
        resolved.extensionScope = scope->second;
    return Checked<ResolvedGrants>::pass(std::move(resolved));
}

Checked<QString> CapabilitySet::checkPath(const QString &path, const ResolvedGrants &grants,
                                          const PickedPathGrants &picked) const
{
    const auto refusal = [&] { return Checked<QString>::refuse(QStringLiteral("forbidden path: ") + path); };
    // Only absolute paths are tested: a relative one would name a file by the host's working folder,
    // which the interface knows nothing about.
    const QString clean = cleanedAbsolute(path);
    if (clean.isEmpty())
        return refusal();

    // Example with the program's set: "plugin:fs|listDirectory" has an unscoped grant and "fs" has
    // an empty scope, so its allow list is empty. Only picked paths pass.
    QStringList allow = patternsOf(grants.extensionScope.allow, "path") + patternsOf(grants.operationScope.allow, "path");
    QStringList deny = patternsOf(grants.extensionScope.deny, "path") + patternsOf(grants.operationScope.deny, "path");
    // Deny patterns win over both the allow patterns and the picked paths. Separators are literal
    // here, so "*" stays within one folder while "**" crosses folders.
    if (anyMatches(deny, clean, true))
        return refusal();
    // The operation gets the path exactly as it was given. The cleaned copy serves the test alone:
    // cleaning is done on the text, while the file system resolves ".." after a symbolic link from
    // the link's target, so "lk/../p" names another file than "p" does.
    if (picked.allows(clean) || anyMatches(allow, clean, true))
        return Checked<QString>::pass(path);
    return refusal();
}

Checked<QString> CapabilitySet::checkLink(const QString &link) const
{
    GrantScope scope;
    // Links are always judged by the "opener" scope, whatever operation asked. Without that scope
    // both lists are empty and every link is refused.
    if (auto opener = extensionScopes.find(QStringLiteral("opener")); opener != extensionScopes.end())
        scope = opener->second;
    const QStringList allow = patternsOf(scope.allow, "url");
    const QStringList deny = patternsOf(scope.deny, "url");
    // A link's scheme ignores letter case ("HTTPS:" is "https:"); the patterns name it in lower case.
    const QString tested = withLowerCaseScheme(link);
    if (!anyMatches(deny, tested, false) && anyMatches(allow, tested, false))
        return Checked<QString>::pass(tested);
    return Checked<QString>::refuse(QStringLiteral("Not allowed to open url ") + link);
}

CapabilitySet programCapabilitySet()
{
    CapabilitySet set;
    // Ids into `operationScopes`. Each of the three allows every cleaned absolute path ("**") and
    // denies nothing.
    constexpr std::uint64_t readScope = 1;
    constexpr std::uint64_t writeScope = 2;
    constexpr std::uint64_t existsScope = 3;
    set.operationScopes[readScope] = GrantScope{{pathScope("**")}, {}};
    set.operationScopes[writeScope] = GrantScope{{pathScope("**")}, {}};
    set.operationScopes[existsScope] = GrantScope{{pathScope("**")}, {}};
    set.extensionScopes[QStringLiteral("fs")] = GrantScope{};
    set.extensionScopes[QStringLiteral("opener")] =
        GrantScope{{urlScope("mailto:*"), urlScope("tel:*"), urlScope("http://*"), urlScope("https://*")}, {}};

    // The key is built as "plugin:<area>|<name>". Assigning replaces any earlier grants under the
    // same key. No denied operations are set, so any name not listed here is refused by
    // `checkRequest`.
    const auto grant = [&set](const char *area, const char *name, std::vector<OperationGrant> grants) {
        set.allowedOperations[QStringLiteral("plugin:") + QLatin1String(area) + QLatin1Char('|') + QLatin1String(name)] =
            std::move(grants);
    };
    // Each listed name gets one unscoped grant for "main". Such operations pass `checkRequest`,
    // but paths they carry meet only the extension scope and the picked paths.
    const auto plain = [&](const char *area, std::initializer_list<const char *> names) {
        for (const char *name : names)
            grant(area, name, {mainGrant()});
    };

    plain("dialog", {"showMessageDialog", "askConfirm", "showOpenDialog", "showSaveDialog"});

    // Both grants match the same requests, so the scoped one decides the paths: any absolute path
    // is allowed.
    grant("fs", "readFileBytes", {mainGrant(), mainGrant(readScope)});
    grant("fs", "readFileText", {mainGrant(readScope)});
    grant("fs", "writeFileBytes", {mainGrant(writeScope)});
    grant("fs", "writeFileText", {mainGrant(writeScope)});
    grant("fs", "openFileHandle", {mainGrant(writeScope)});
    grant("fs", "writeFileHandle", {mainGrant(writeScope)});
    grant("fs", "pathExists", {mainGrant(), mainGrant(existsScope)});
    plain("fs", {"readTextFileLines", "readTextFileLinesNext", "listDirectory", "createDirectory"});

    plain("opener", {"openExternalUrl", "revealInFolder"});

    plain("window", {"minimizeWindow", "toggleMaximizeWindow", "closeWindow", "maximize", "unmaximize",
                     "internalToggleMaximize", "getAllWindows", "title", "theme", "scaleFactor",
                     "innerPosition", "outerPosition", "innerSize", "outerSize", "cursorPosition",
                     "currentMonitor", "primaryMonitor", "availableMonitors", "monitorFromPoint",
                     "isAlwaysOnTop", "isClosable", "isDecorated", "isEnabled", "isFocused", "isFullscreen",
                     "isMaximizable", "isMaximized", "isMinimizable", "isMinimized", "isResizable",
                     "isVisible", "activityName", "sceneIdentifier"});
    plain("webview", {"getAllWebviews", "webviewPosition", "webviewSize", "internalToggleDevtools"});
    plain("app", {"name", "version", "identifier", "shellVersion", "bundleType", "supportsMultipleWindows",
                  "registerListener", "removeListener"});
    plain("event", {"emit", "emitTo", "listen", "unlisten"});
    plain("image", {"fromBytes", "fromPath", "new", "rgba", "size"});
    plain("menu", {"new", "createDefault", "append", "prepend", "insert", "get", "items", "remove", "removeAt",
                   "popup", "setAsAppMenu", "setAsWindowMenu", "setAsHelpMenuForNsApp",
                   "setAsWindowsMenuForNsApp", "isChecked", "setChecked", "isEnabled", "setEnabled", "text",
                   "setText", "setAccelerator", "setIcon"});
    plain("path", {"resolveDirectory", "resolve", "join", "normalize", "dirname", "basename", "extname",
                   "isAbsolute"});
    plain("resources", {"close"});
    plain("tray", {"new", "getById", "removeById", "setIcon", "setIconAsTemplate", "setMenu",
                   "setShowMenuOnLeftClick", "setTempDirPath", "setTitle", "setTooltip", "setVisible"});
    return set;
}

} // namespace rq::context

#pragma once

#include "ui/core/Value.h"
#include "ui/platform/Bridge.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace rq::context {

using platform::RequestOrigin;

// A value of a grant scope; here always an object with one key, "path" or "url".
using ScopeValue = core::Value;

struct GrantScope
{
    std::vector<ScopeValue> allow;
    std::vector<ScopeValue> deny;
};

struct OperationGrant
{
    QStringList windows;  // glob patterns over window labels
    QStringList webviews; // glob patterns over web-view labels
    RequestOrigin context = RequestOrigin::Local;
    std::optional<std::uint64_t> scope;
};

// What a granted request may touch: the scopes of its matching grants and of its extension.
struct ResolvedGrants
{
    QString operation;
    GrantScope operationScope;
    GrantScope extensionScope;
};

// The outcome of a check: the passed value, or the refusal text.
template<typename T>
struct Checked
{
    std::optional<T> value;
    QString refusal;

    bool passed() const { return value.has_value(); }
    static Checked pass(T v) { return {std::move(v), {}}; }
    static Checked refuse(QString text) { return {std::nullopt, std::move(text)}; }
};

// Paths the user picked in the open and save dialogs; they stay granted until the process ends.
class PickedPathGrants
{
public:
    void allowFile(const QString &path);
    void allowFolder(const QString &path); // the folder and the entries directly inside it
    bool allows(const QString &path) const;

private:
    mutable QMutex m_lock;
    QSet<QString> m_files;
    QSet<QString> m_folders;
};

// Which operations of the window shell and its extensions the interface may call, from where, on which
// paths and links. Built once at start; read-only afterwards.
class CapabilitySet
{
public:
    std::map<QString, std::vector<OperationGrant>> allowedOperations;
    std::map<QString, std::vector<OperationGrant>> deniedOperations;
    std::map<std::uint64_t, GrantScope> operationScopes;
    std::map<QString, GrantScope> extensionScopes; // by extension name, e.g. "fs"

    Checked<ResolvedGrants> checkRequest(const QString &operation, const QString &windowLabel,
                                         const QString &webviewLabel, RequestOrigin origin) const;
    // Tests the path in its cleaned, absolute form; a path that passes goes to the operation exactly
    // as given.
    Checked<QString> checkPath(const QString &path, const ResolvedGrants &grants,
                               const PickedPathGrants &picked) const;
    Checked<QString> checkLink(const QString &link) const;
};

// The program's set: every grant of the window "main" from the interface's own content.
CapabilitySet programCapabilitySet();

// "plugin:fs|readFileBytes" -> "fs"; empty for a name outside the "plugin:<extension>|" form.
QString extensionOfOperation(const QString &operation);

// Glob matching: "*" any run of characters (not "/" when `literalSeparator`), "**" any run including
// "/", "?" one character.
bool globMatches(QStringView pattern, QStringView text, bool literalSeparator);

} // namespace rq::context

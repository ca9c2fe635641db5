#pragma once

#include "host/Extension.h"
#include "host/context/AppConfiguration.h"

namespace rq::host {

// The window shell's application commands: the program's name, version and identifier as the
// build-time configuration fixes them.
class AppCommands : public Extension
{
public:
    explicit AppCommands(const context::AppConfiguration &configuration);

    QString name() const override { return QStringLiteral("app"); }
    bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
             const Responder &respond) override;

private:
    const QString m_productName;
    const QString m_version;
    const QString m_identifier;
};

} // namespace rq::host

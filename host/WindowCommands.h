#pragma once

#include "host/Extension.h"

namespace rq::host {

// The window shell's own commands on the calling window: minimise, maximise or restore, close, and the
// read-only queries of its state and geometry.
class WindowCommands : public Extension
{
public:
    QString name() const override { return QStringLiteral("window"); }
    bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
             const Responder &respond) override;
};

} // namespace rq::host

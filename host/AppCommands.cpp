/*
 * Answers the app extension's three operations with the product name, version and identifier held
 * from the configuration given at construction; any other operation returns false without
 * answering.
 */
#include "host/AppCommands.h"

namespace rq::host {

// Each member is a QString held by value, so answers never read the configuration object again.
AppCommands::AppCommands(const context::AppConfiguration &configuration)
    : m_productName(configuration.productName), m_version(configuration.version),
      m_identifier(configuration.identifier)
{
}

bool AppCommands::run(const platform::BridgeRequest &request, const context::ResolvedGrants &,
                      const Responder &respond)
{
    const QString operation = operationOf(request.command);
    if (operation == QLatin1String("name"))
        respond.json(core::Value(m_productName));
    else if (operation == QLatin1String("version"))
        respond.json(core::Value(m_version));
    else if (operation == QLatin1String("identifier"))
        respond.json(core::Value(m_identifier));
    else
        return false;
    return true;
}

} // namespace rq::host

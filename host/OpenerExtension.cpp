/*
 * Runs the opener's single operation, openExternalUrl. The link must pass the capability set's
 * link test before the opener, which defaults to the desktop's URL handler, receives it.
 */
#include "host/OpenerExtension.h"

#include <QDesktopServices>

namespace rq::host {

OpenerExtension::OpenerExtension(bool openLinksOnClick, Opener opener)
    : m_openLinksOnClick(openLinksOnClick), m_opener(std::move(opener))
{
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

bool OpenerExtension::run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
                          const Responder &respond)
{
    if (operationOf(request.command) != QLatin1String("openExternalUrl"))
        return false;
    const QString link = request.arguments["url"].toQString();
    const auto checked = environment().capabilities->checkLink(link);
    if (!checked.passed()) {
        respond.error(checked.refusal);
        // Returning true on a refusal tells the bridge the operation exists, so the request isn't
        // also answered as not found.
        return true;
    }
    if (!m_opener(QUrl(link, QUrl::StrictMode)))
        respond.error(QStringLiteral("failed to open url ") + link);
    else
        respond.json(core::Value(nullptr));
    return true;
}

} // namespace rq::host

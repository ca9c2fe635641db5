#pragma once

#include "host/Extension.h"

#include <QUrl>

#include <functional>

namespace rq::host {

// Hands links to the system's default handler, after the capability set's link test.
class OpenerExtension : public Extension
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    // `openLinksOnClick` is the setting of the link-click handling; `opener` defaults to the desktop's.
    explicit OpenerExtension(bool openLinksOnClick, Opener opener = {});

    QString name() const override { return QStringLiteral("opener"); }
    bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
             const Responder &respond) override;
    bool opensLinksOnClick() const { return m_openLinksOnClick; }

private:
    bool m_openLinksOnClick;
    Opener m_opener;
};

} // namespace rq::host

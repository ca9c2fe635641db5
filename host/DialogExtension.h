#pragma once

#include "host/Extension.h"

namespace rq::host {

// Native message boxes, yes/no questions and the open and save dialogs. None of them blocks: each
// dialog opens window-modal and answers when it closes. Every picked path joins the picked-path grants
// before the answer leaves.
class DialogExtension : public Extension
{
public:
    QString name() const override { return QStringLiteral("dialog"); }
    bool run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
             const Responder &respond) override;

private:
    void showMessage(const platform::BridgeRequest &request, const Responder &respond);
    void askConfirm(const platform::BridgeRequest &request, const Responder &respond);
    void showOpenDialog(const platform::BridgeRequest &request, const Responder &respond);
    void showSaveDialog(const platform::BridgeRequest &request, const Responder &respond);
};

// "ReelQuill Project (*.reelquill)" for each filter {name, extensions}.
QStringList nameFilters(const core::Value &filters);

} // namespace rq::host

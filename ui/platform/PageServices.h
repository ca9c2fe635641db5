#pragma once

#include "ui/core/Value.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace rq::platform {

// The page services the interface uses by role.

// A native message box; returns at once, without waiting for the box to close.
void showAlert(const QString &text);
// A native yes/no question; yields true on Yes.
QCoro::Task<bool> askConfirm(QString text);

// Window-wide named events with a detail. A listener lives as long as its context object.
void postAppEvent(const QString &name, const core::Value &detail = {});
QMetaObject::Connection listenAppEvent(const QString &name, const QObject *context,
                                       std::function<void(const core::Value &detail)> listener);

// The clipboard's text; throws HostError when it cannot be read.
QCoro::Task<QString> readClipboardText();
void copySelectionToClipboard(const QString &html, const QString &plainText);

// The developer log (standard error), never shown to the user.
void logError(const QString &message);

} // namespace rq::platform

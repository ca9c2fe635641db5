/*
 * Provides page services on top of the bridge and Qt. Alerts and confirmations go through the
 * installed transport, and window-wide events go through one static QObject's signal. Every
 * listener connects to that one signal and filters by name, so a posted event reaches each
 * connected listener whose name matches.
 */
#include "ui/platform/PageServices.h"

#include "ui/platform/BridgeCall.h"
#include "ui/platform/HostOperations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>

Q_LOGGING_CATEGORY(reelquillLog, "reelquill")

namespace rq::platform {

namespace {

// Carries window-wide events to their listeners on the GUI thread.
class AppEventBus : public QObject
{
    Q_OBJECT

public:
    static AppEventBus &instance()
    {
        static AppEventBus bus;
        return bus;
    }

Q_SIGNALS:
    void posted(const QString &name, const rq::core::Value &detail);
};

core::Value messageArgument(const QString &text)
{
    return core::Value::object({{"message", text}});
}

} // namespace

void showAlert(const QString &text)
{
    BridgeTransport *transport = bridgeTransport();
    if (!transport) {
        logError(QStringLiteral("Alert without a host: ") + text);
        return;
    }
    // Posts without awaiting, so the caller goes on at once; an error answer only reaches the log.
    transport->post(makeRequest(Command::showMessageDialog, messageArgument(text)),
                    [](BridgeAnswer answer) {
                        if (answer.isError())
                            logError(answer.error);
                    });
}

QCoro::Task<bool> askConfirm(QString text)
{
    BridgeRequest request = makeRequest(Command::askConfirm, messageArgument(text));
    BridgeAnswer answer = co_await BridgeCall(std::move(request));
    // The answer's JSON is read as a boolean; a HostError from the bridge reaches the awaiting
    // caller.
    co_return answer.json.toBool();
}

void postAppEvent(const QString &name, const core::Value &detail)
{
    Q_EMIT AppEventBus::instance().posted(name, detail);
}

QMetaObject::Connection listenAppEvent(const QString &name, const QObject *context,
                                       std::function<void(const core::Value &detail)> listener)
{
    // Qt drops the connection when the context object is destroyed, which bounds the listener's
    // lifetime.
    return QObject::connect(&AppEventBus::instance(), &AppEventBus::posted, context,
                            [name, listener = std::move(listener)](const QString &posted, const core::Value &detail) {
                                if (posted == name)
                                    listener(detail);
                            });
}

QCoro::Task<QString> readClipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw HostError(QStringLiteral("The clipboard is not available"));
    co_return clipboard->text();
}

void copySelectionToClipboard(const QString &html, const QString &plainText)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData;
    if (!html.isEmpty())
        data->setHtml(html);
    data->setText(plainText);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard->setMimeData(data);
}

void logError(const QString &message)
{
    qCWarning(reelquillLog).noquote() << message;
}

} // namespace rq::platform

#include "PageServices.moc"

#pragma once

#include "ui/core/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace rq::platform {

// Where a request comes from: the interface's own content, or anything else.
enum class RequestOrigin { Local, Remote };

// One request over the bridge between the interface and the host.
struct BridgeRequest
{
    QString command;                                   // e.g. "get_launch_args", "plugin:fs|readFileBytes"
    core::Value arguments = core::Value::emptyObject(); // JSON arguments; an empty object when none
    QByteArray body;                                    // raw bytes of file contents, beside the arguments
    QString windowLabel = QStringLiteral("main");
    QString webviewLabel = QStringLiteral("main");
    RequestOrigin origin = RequestOrigin::Local;
};

// The single answer to a request: a JSON value, raw bytes (file reads) or an error text.
struct BridgeAnswer
{
    enum class Kind { Json, Bytes, Error };
    Kind kind = Kind::Json;
    core::Value json;
    QByteArray bytes;
    QString error;

    static BridgeAnswer fromJson(core::Value value) { return {Kind::Json, std::move(value), {}, {}}; }
    static BridgeAnswer fromBytes(QByteArray data) { return {Kind::Bytes, {}, std::move(data), {}}; }
    static BridgeAnswer fromError(QString text) { return {Kind::Error, {}, {}, std::move(text)}; }
    bool isError() const { return kind == Kind::Error; }
};

// Settles a request exactly once, on the GUI thread.
using AnswerCallback = std::function<void(BridgeAnswer)>;

// The host side of the bridge. The host installs its implementation at start; tests install their own.
class BridgeTransport
{
public:
    virtual ~BridgeTransport() = default;
    // Must return at once; the answer arrives later through `settle`, never inside this call.
    virtual void post(BridgeRequest request, AnswerCallback settle) = 0;
};

void installBridgeTransport(BridgeTransport *transport);
BridgeTransport *bridgeTransport();

} // namespace rq::platform

/*
 * Turns one bridge request into an awaitable. The coroutine suspends while the installed transport
 * handles the request, and the answer's callback stores the answer and resumes the coroutine.
 */
#pragma once

#include "ui/platform/Bridge.h"
#include "ui/platform/HostError.h"

#include <coroutine>

namespace rq::platform {

inline BridgeRequest makeRequest(const QString &command, core::Value arguments = core::Value::emptyObject(),
                                 QByteArray body = {})
{
    BridgeRequest r;
    r.command = command;
    r.arguments = std::move(arguments);
    r.body = std::move(body);
    return r;
}

// Awaits the single answer of one bridge request; throws HostError for an error answer.
class BridgeCall
{
public:
    explicit BridgeCall(BridgeRequest request) : m_request(std::move(request)) {}

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> waiting)
    {
        BridgeTransport *transport = bridgeTransport();
        // Returning false resumes the awaiting coroutine at once, so a missing host surfaces as a
        // HostError thrown from await_resume.
        if (!transport) {
            m_answer = BridgeAnswer::fromError(QStringLiteral("The host is not available"));
            return false;
        }
        // Capturing this relies on the awaiter staying alive in the suspended coroutine frame
        // until the callback resumes it.
        transport->post(std::move(m_request), [this, waiting](BridgeAnswer answer) {
            m_answer = std::move(answer);
            waiting.resume();
        });
        return true;
    }

    BridgeAnswer await_resume()
    {
        if (m_answer.isError())
            throw HostError(m_answer.error);
        return std::move(m_answer);
    }

private:
    BridgeRequest m_request;
    BridgeAnswer m_answer;
};

} // namespace rq::platform

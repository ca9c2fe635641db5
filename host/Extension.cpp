/*
 * Delivers each bridge answer once: the first call flags the shared state and queues the callback
 * to the GUI context's event loop, and later calls from any copy are dropped.
 */
#include "host/Extension.h"

namespace rq::host {

Responder::Responder(QObject *guiContext, platform::AnswerCallback settle)
    : m_state(std::make_shared<State>())
{
    m_state->guiContext = guiContext;
    m_state->settle = std::move(settle);
}

void Responder::operator()(platform::BridgeAnswer answer) const
{
    if (m_state->settled.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_state->guiContext,
        [state = m_state, answer = std::move(answer)]() mutable {
            if (state->settle)
                state->settle(std::move(answer));
        },
        Qt::QueuedConnection);
}

} // namespace rq::host

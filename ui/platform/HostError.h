#pragma once

#include <QString>

#include <stdexcept>

namespace rq::platform {

// A failed host operation. message() is the host's text, shown after the caller's prefix.
class HostError : public std::runtime_error
{
public:
    explicit HostError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rq::platform

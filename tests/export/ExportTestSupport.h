/*
 * Helpers shared by the export tests. scriptOf builds a script document value from (type, text)
 * pairs, fixture reads test files from the source tree, and LogCapture collects log messages while
 * it lives.
 */
#pragma once

#include "ui/core/Value.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <mutex>

namespace rq::testing {

// A script document of (type, text) blocks, each holding one text node (none when empty).
inline core::Value scriptOf(std::initializer_list<std::pair<const char *, QString>> blocks)
{
    core::Array content;
    for (const auto &[type, text] : blocks) {
        if (text.isEmpty())
            content.push_back(core::Value::object({{"type", type}}));
        else
            content.push_back(core::Value::object(
                {{"type", type}, {"content", core::Value::array({core::Value::object({{"type", "text"}, {"text", text}})})}}));
    }
    return core::Value::object({{"type", "doc"}, {"content", core::Value(std::move(content))}});
}

inline QByteArray fixture(const QString &name)
{
    // A missing or unreadable fixture yields an empty array, which callers check with isEmpty.
    QFile file(QStringLiteral(RQ_SOURCE_DIR "/tests/fixtures/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Collects what goes to the developer log while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        // The handler lambda captures nothing, because it must convert to a plain function
        // pointer. That is why the lines go to the static list, which each new capture clears
        // first.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            s_lines.append(message);
        });
    }
    // Restores whatever handler was installed before this capture started.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace rq::testing

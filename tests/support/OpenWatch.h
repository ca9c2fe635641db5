#pragma once

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace rq::testing {

// Tells whether a file was opened since the watch began: the kernel reports every open of it.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watching() const { return m_watching; }
    bool opened()
    {
        alignas(inotify_event) char events[4096];
        while (::read(m_fd, events, sizeof events) > 0)
            m_opened = true;
        return m_opened;
    }

private:
    int m_fd;
    bool m_watching = false;
    bool m_opened = false;
};

} // namespace rq::testing

#pragma once

#include "ui/core/Value.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <vector>

namespace rq::views {

// The mood board's pictures, each decoded once at the size it is shown, on worker threads, so that
// showing and scrolling a board of large photos never waits for a decode. Pictures are kept by the
// identity of their data URL string: edits elsewhere in a record share that string and find the
// picture again.
class MoodPictures : public QObject
{
    Q_OBJECT

public:
    explicit MoodPictures(QObject *parent = nullptr);
    ~MoodPictures() override;

    enum class State { Absent, Pending, Ready, Broken };
    State state(const core::Value &dataUrl, QSize devicePixels) const;
    // The decoded picture; the newest one of another size while the right size is being decoded;
    // null when none is there yet.
    QPixmap picture(const core::Value &dataUrl, QSize devicePixels) const;
    // Starts decoding when the picture of this size is neither there nor on its way.
    void request(const core::Value &dataUrl, QSize devicePixels);
    // Forgets the pictures of every data URL that is none of `live`.
    void keepOnly(const std::vector<core::Value> &live);

    int decodeCount() const { return m_decodes; }
    int pendingCount() const { return int(m_pending.size()); }

Q_SIGNALS:
    // A decode has ended (with a picture or as broken) for the data URL of this identity.
    void pictureReady(const void *identity);

private:
    struct Entry
    {
        core::Value dataUrl; // held, so that its identity is not reused while cached
        QSize size;
        QPixmap picture;
        bool broken = false;
    };
    void finished(const core::Value &dataUrl, QSize size, const QImage &image);

    QHash<const void *, Entry> m_entries;
    QHash<const void *, QSize> m_pending;
    QThreadPool m_pool;
    int m_decodes = 0;
};

} // namespace rq::views

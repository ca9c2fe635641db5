#include "ui/views/MoodPictures.h"

#include "ui/views/PhotoCache.h"

#include <QRunnable>

#include <algorithm>

namespace rq::views {

MoodPictures::MoodPictures(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

MoodPictures::~MoodPictures()
{
    // Decodes not started yet are dropped; the running ones end before the cache goes.
    m_pool.clear();
    m_pool.waitForDone();
}

MoodPictures::State MoodPictures::state(const core::Value &dataUrl, QSize devicePixels) const
{
    const void *key = dataUrl.identity();
    if (!key)
        return State::Broken;
    const auto pending = m_pending.constFind(key);
    if (pending != m_pending.constEnd() && *pending == devicePixels)
        return State::Pending;
    const auto entry = m_entries.constFind(key);
    if (entry == m_entries.constEnd())
        return State::Absent;
    if (entry->broken)
        return State::Broken;
    return entry->size == devicePixels ? State::Ready : State::Absent;
}

QPixmap MoodPictures::picture(const core::Value &dataUrl, QSize) const
{
    const auto entry = m_entries.constFind(dataUrl.identity());
    return entry == m_entries.constEnd() ? QPixmap() : entry->picture;
}

void MoodPictures::request(const core::Value &dataUrl, QSize devicePixels)
{
    if (devicePixels.isEmpty())
        return;
    const State now = state(dataUrl, devicePixels);
    if (now != State::Absent)
        return;
    const void *key = dataUrl.identity();
    m_pending.insert(key, devicePixels);
    ++m_decodes;
    m_pool.start(QRunnable::create([dataUrl, devicePixels, this] {
        const QImage image = decodeCoverImage(dataUrl, devicePixels).convertToFormat(QImage::Format_RGB32);
        // The cache waits for its running decodes before it goes, so `this` is still there.
        QMetaObject::invokeMethod(
            this, [this, dataUrl, devicePixels, image] { finished(dataUrl, devicePixels, image); },
            Qt::QueuedConnection);
    }));
}

void MoodPictures::finished(const core::Value &dataUrl, QSize size, const QImage &image)
{
    const void *key = dataUrl.identity();
    const auto pending = m_pending.constFind(key);
    // A picture no longer on the board, or asked for at another size since, is not kept.
    if (pending == m_pending.constEnd() || *pending != size)
        return;
    m_pending.erase(pending);
    Entry &entry = m_entries[key];
    if (image.isNull() && !entry.picture.isNull() && entry.size != size) {
        // A picture that decoded before will decode again; keep it rather than mark it broken.
        return;
    }
    entry.dataUrl = dataUrl;
    entry.size = size;
    entry.broken = image.isNull();
    entry.picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    Q_EMIT pictureReady(key);
}

void MoodPictures::keepOnly(const std::vector<core::Value> &live)
{
    const QSet<const void *> kept = identitiesOf(live);
    keepOnlyKeys(m_entries, kept);
    keepOnlyKeys(m_pending, kept);
}

} // namespace rq::views

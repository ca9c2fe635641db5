#include "ui/views/MoodPictures.h"

#include "ui/core/Base64.h"
#include "ui/views/PhotoCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QRunnable>

#include <algorithm>
#include <cmath>

namespace rq::views {

QImage decodeCoverImage(const core::Value &dataUrl, QSize target)
{
    if (!dataUrl.isString() || target.isEmpty())
        return {};
    std::optional<core::DataUrlParts> parts = core::parseDataUrl(dataUrl.toStdString());
    if (!parts || parts->bytes.isEmpty())
        return {};
    QBuffer buffer(&parts->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);

    QImage image;
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // Scale in the frame of the stored picture, which its orientation tag may turn a quarter.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        const qreal scale = std::max(qreal(target.width()) / shown.width(), qreal(target.height()) / shown.height());
        const QSize scaled(std::max(1, int(std::ceil(shown.width() * scale))),
                           std::max(1, int(std::ceil(shown.height() * scale))));
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
        image = reader.read();
    } else {
        image = reader.read();
        if (!image.isNull()) {
            const qreal scale =
                std::max(qreal(target.width()) / image.width(), qreal(target.height()) / image.height());
            image = image.scaled(QSize(std::max(1, int(std::ceil(image.width() * scale))),
                                       std::max(1, int(std::ceil(image.height() * scale)))),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (image.isNull())
        return {};
    const QRect crop(QPoint(std::max(0, (image.width() - target.width()) / 2),
                            std::max(0, (image.height() - target.height()) / 2)),
                     target);
    return image.copy(crop).convertToFormat(QImage::Format_RGB32);
}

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
        const QImage image = decodeCoverImage(dataUrl, devicePixels);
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

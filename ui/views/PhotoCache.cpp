/*
 * Decodes data-URL pictures scaled to cover a box and keeps them in a process-wide cache keyed by
 * the address of the string's shared payload, with one entry per box size. cover decodes on the
 * calling thread. coverSoon inserts a pending entry and decodes on a worker; finishDecode then
 * runs on the interface thread, fills the entry and calls the waiters whose context still exists.
 * Entries hold only a weak reference to their string, so find drops those whose string has gone.
 * trimToBudget evicts the least recently used finished pictures while the byte count is over
 * budget. CoverPhoto asks the cache again whenever its data URL or device-pixel size changes.
 */
#include "ui/views/PhotoCache.h"

#include "ui/core/Base64.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace rq::views {

QImage decodeCoverImage(const core::Value &dataUrl, QSize target)
{
    // A box with no area, or a value that is not a string, yields a null image.
    if (!dataUrl.isString() || target.isEmpty())
        return {};
    std::optional<core::DataUrlParts> parts = core::parseDataUrl(dataUrl.toStdString());
    if (!parts || parts->bytes.isEmpty())
        return {};
    // The buffer reads the decoded bytes in place; parts lives until the function returns, so it
    // outlasts the reader.
    QBuffer buffer(&parts->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so the result is upright.
    reader.setAutoTransform(true);

    QImage image;
    // Reading the size needs only the header. Formats that cannot report it take the full decode
    // in the else branch.
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // Scale in the frame of the stored picture, which its orientation tag may turn a quarter.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        // Cover scale is the larger of the two ratios. Example: shown 4000x3000 into 200x200 gives
        // max(0.05, 0.0667) = 0.0667, so 267x200, and the crop below starts at x = (267 - 200) / 2
        // = 33.
        const qreal scale = std::max(qreal(target.width()) / shown.width(), qreal(target.height()) / shown.height());
        const QSize scaled(std::max(1, int(std::ceil(shown.width() * scale))),
                           std::max(1, int(std::ceil(shown.height() * scale))));
        // The scaled size is given in the stored frame, so a turned picture gets it transposed
        // back; the reader then rotates it to the shown frame.
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
        image = reader.read();
    } else {
        // This path decodes at full size, then scales smoothly with the same cover rule.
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
    // ceil makes both sides at least the target, so the centred rectangle lies inside the image.
    const QRect crop(QPoint(std::max(0, (image.width() - target.width()) / 2),
                            std::max(0, (image.height() - target.height()) / 2)),
                     target);
    return image.copy(crop);
}

QPixmap decodeCoverPicture(const core::Value &dataUrl, QSize devicePixels)
{
    return QPixmap::fromImage(decodeCoverImage(dataUrl, devicePixels));
}

namespace {

// Room for the pictures of a few lists and detail panes; a thumbnail takes a few kilobytes.
constexpr qint64 cacheBudgetBytes = 64ll << 20;

qint64 pictureBytes(const QPixmap &picture)
{
    // Estimates four bytes per pixel: a 200x200 picture counts 160000 bytes, and a null pixmap
    // counts 0.
    return qint64(picture.width()) * picture.height() * 4;
}

bool isShownDataUrl(const core::Value &dataUrl)
{
    return dataUrl.isString() && !dataUrl.toStdString().empty();
}

} // namespace

PhotoCache::PhotoCache(QObject *parent) : QObject(parent) {}

PhotoCache::~PhotoCache() = default;

std::shared_ptr<PhotoCache> PhotoCache::shared()
{
    // Owned by the application, so its pictures go before the application does.
    static QPointer<PhotoCache> cache;
    if (!cache)
        cache = new PhotoCache(QCoreApplication::instance());
    // The deleter does nothing: the application object owns and deletes the cache, and the
    // shared_ptr only shares access to it.
    return std::shared_ptr<PhotoCache>(cache.data(), [](PhotoCache *) {});
}

PhotoCache::Entry *PhotoCache::find(const core::Value &dataUrl, QSize devicePixels)
{
    const void *key = dataUrl.identity();
    // QMultiHash keeps the values of one key together, so this walks every size cached for the
    // string.
    for (auto it = m_entries.find(key); it != m_entries.end() && it.key() == key;) {
        // An entry whose string has gone may share its address with a new string: never a match.
        if (it->owner.expired()) {
            // Pending entries have a null picture and subtract 0, so the byte count stays exact.
            m_bytes -= pictureBytes(it->picture);
            it = m_entries.erase(it);
            continue;
        }
        if (it->size == devicePixels) {
            // The clock rises on every find hit and insert, giving the ordering trimToBudget
            // evicts by.
            it->lastUse = ++m_clock;
            return &*it;
        }
        ++it;
    }
    return nullptr;
}

PhotoCache::Entry &PhotoCache::insert(const core::Value &dataUrl, QSize devicePixels)
{
    ++m_decodes;
    Entry entry;
    entry.owner = dataUrl.weakIdentity();
    entry.size = devicePixels;
    entry.lastUse = ++m_clock;
    return *m_entries.insert(dataUrl.identity(), std::move(entry));
}

QPixmap PhotoCache::cover(const core::Value &dataUrl, QSize devicePixels)
{
    if (!isShownDataUrl(dataUrl))
        return {};
    // A pending entry falls through, so cover never waits for a worker and decodes itself.
    if (Entry *entry = find(dataUrl, devicePixels); entry && !entry->pending)
        return entry->picture;
    const QPixmap picture = decodeCoverPicture(dataUrl, devicePixels);
    // Looking up again reuses coverSoon's pending entry instead of adding a second one for the
    // same size.
    Entry *entry = find(dataUrl, devicePixels);
    if (!entry)
        entry = &insert(dataUrl, devicePixels);
    entry->picture = picture;
    entry->pending = false;
    // The entry was either new or pending, and so held a null picture, so these bytes are counted
    // once.
    m_bytes += pictureBytes(picture);
    // A decode still running on a worker finds the entry done and only tells its waiters.
    trimToBudget();
    return picture;
}

QPixmap PhotoCache::coverSoon(const core::Value &dataUrl, QSize devicePixels, QObject *context,
                              std::function<void()> ready, bool *pending)
{
    // Cleared first so every early return reports "not pending".
    if (pending)
        *pending = false;
    if (!isShownDataUrl(dataUrl))
        return {};
    Entry *entry = find(dataUrl, devicePixels);
    if (!entry) {
        entry = &insert(dataUrl, devicePixels);
        entry->pending = true;
        const void *key = dataUrl.identity();
        std::weak_ptr<const void> owner = dataUrl.weakIdentity();
        auto *watcher = new QFutureWatcher<QImage>(this);
        // The watcher lives on this thread, so finished and finishDecode run here. Key, owner and
        // size are copied because the entry may be erased by then.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key, owner, devicePixels] {
            finishDecode(key, owner, devicePixels, watcher->result());
            watcher->deleteLater();
        });
        // The worker holds the data URL while it decodes; the cache itself does not.
        watcher->setFuture(QtConcurrent::run([dataUrl, devicePixels] { return decodeCoverImage(dataUrl, devicePixels); }));
    }
    // A later call for the same string and size lands here, so one decode serves every caller.
    if (!entry->pending)
        return entry->picture;
    if (pending)
        *pending = true;
    // The context is held through a QPointer, so a waiter whose context was deleted is skipped.
    if (ready)
        entry->waiters.push_back({context, std::move(ready)});
    return {};
}

void PhotoCache::finishDecode(const void *key, std::weak_ptr<const void> owner, QSize size, const QImage &image)
{
    std::vector<Waiter> waiters;
    for (auto it = m_entries.find(key); it != m_entries.end() && it.key() == key; ++it) {
        // Neither owner ordering before the other means both weak references share one control
        // block, so an entry for a new string at a reused address is not matched.
        if (it->size != size || it->owner.owner_before(owner) || owner.owner_before(it->owner))
            continue;
        // If cover already filled the entry, its picture stays and its bytes are not counted
        // again.
        if (it->pending) {
            it->pending = false;
            it->picture = QPixmap::fromImage(image);
            m_bytes += pictureBytes(it->picture);
        }
        // With no matching entry (dropped by find after its string went), there are no waiters and
        // the decoded image is discarded.
        waiters = std::move(it->waiters);
        it->waiters.clear();
        break;
    }
    // Waiters were moved out of the entry, so a callback that calls back into the cache does not
    // change the list being walked.
    trimToBudget();
    for (const Waiter &waiter : waiters) {
        if (waiter.context && waiter.ready)
            waiter.ready();
    }
}

void PhotoCache::trimToBudget()
{
    while (m_bytes > cacheBudgetBytes) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            // Pending and null entries are never chosen, since they free no bytes.
            if (!it->pending && !it->picture.isNull() && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        // Nothing left to evict: stop rather than loop forever while still over budget.
        if (oldest == m_entries.end())
            return;
        m_bytes -= pictureBytes(oldest->picture);
        // Each eviction rescans all entries, so trimming costs one pass per picture dropped.
        m_entries.erase(oldest);
    }
}

QSet<const void *> identitiesOf(const std::vector<core::Value> &values)
{
    QSet<const void *> identities;
    // Identities are payload addresses, so values sharing one payload collapse to one key.
    identities.reserve(qsizetype(values.size()));
    for (const core::Value &value : values)
        identities.insert(value.identity());
    return identities;
}

CoverPhoto::CoverPhoto(std::shared_ptr<PhotoCache> cache, QWidget *parent)
    : QWidget(parent), m_cache(cache ? std::move(cache) : PhotoCache::shared())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CoverPhoto::setDataUrl(const core::Value &dataUrl)
{
    // Only the same payload of the same kind is skipped, so a new string object with equal text
    // still refreshes.
    if (dataUrl.isSameAs(m_dataUrl) && dataUrl.kind() == m_dataUrl.kind())
        return;
    m_dataUrl = dataUrl;
    refresh();
}

void CoverPhoto::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CoverPhoto::setCircle(bool circle)
{
    m_circle = circle;
    update();
}

bool CoverPhoto::hasPicture()
{
    return m_hasPicture;
}

void CoverPhoto::refresh()
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels, not logical ones: an 80x80 widget at ratio 2 asks for 160x160.
    m_pictureSize = QSize(qRound(width() * ratio), qRound(height() * ratio));
    m_picture = m_cache->cover(m_dataUrl, m_pictureSize);
    // With the ratio set, drawPixmap into rect() maps the picture one to one onto device pixels.
    m_picture.setDevicePixelRatio(ratio);
    const bool had = m_hasPicture;
    m_hasPicture = !m_picture.isNull();
    // The signal fires only when the picture appears or disappears, not on every refresh.
    if (had != m_hasPicture)
        Q_EMIT pictureChanged(m_hasPicture);
    update();
}

void CoverPhoto::resizeEvent(QResizeEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Refreshes only when the device-pixel size changes, since the cache is keyed by that size.
    if (QSize(qRound(width() * ratio), qRound(height() * ratio)) != m_pictureSize)
        refresh();
}

void CoverPhoto::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    if (m_circle)
        clip.addEllipse(QRectF(rect()));
    else
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    // The picture already has the box size, so it is only clipped here, not rescaled.
    painter.drawPixmap(rect(), m_picture);
}

} // namespace rq::views

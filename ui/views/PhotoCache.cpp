#include "ui/views/PhotoCache.h"

#include "ui/core/Base64.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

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
    return image.copy(crop);
}

QPixmap decodeCoverPicture(const core::Value &dataUrl, QSize devicePixels)
{
    return QPixmap::fromImage(decodeCoverImage(dataUrl, devicePixels));
}

QPixmap PhotoCache::cover(const core::Value &dataUrl, QSize devicePixels)
{
    if (!dataUrl.isString() || dataUrl.toStdString().empty())
        return {};
    const void *key = dataUrl.identity();
    for (auto it = m_entries.constFind(key); it != m_entries.constEnd() && it.key() == key; ++it) {
        if (it->size == devicePixels)
            return it->picture;
    }
    ++m_decodes;
    QPixmap picture = decodeCoverPicture(dataUrl, devicePixels);
    m_entries.insert(key, Entry{dataUrl, devicePixels, picture});
    return picture;
}

QSet<const void *> identitiesOf(const std::vector<core::Value> &values)
{
    QSet<const void *> identities;
    identities.reserve(qsizetype(values.size()));
    for (const core::Value &value : values)
        identities.insert(value.identity());
    return identities;
}

void PhotoCache::keepOnly(const std::vector<core::Value> &live)
{
    if (m_entries.isEmpty())
        return;
    keepOnlyKeys(m_entries, identitiesOf(live));
}

CoverPhoto::CoverPhoto(std::shared_ptr<PhotoCache> cache, QWidget *parent)
    : QWidget(parent), m_cache(cache ? std::move(cache) : std::make_shared<PhotoCache>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CoverPhoto::setDataUrl(const core::Value &dataUrl)
{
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
    m_pictureSize = QSize(qRound(width() * ratio), qRound(height() * ratio));
    m_picture = m_cache->cover(m_dataUrl, m_pictureSize);
    m_picture.setDevicePixelRatio(ratio);
    const bool had = m_hasPicture;
    m_hasPicture = !m_picture.isNull();
    if (had != m_hasPicture)
        Q_EMIT pictureChanged(m_hasPicture);
    update();
}

void CoverPhoto::resizeEvent(QResizeEvent *)
{
    const qreal ratio = devicePixelRatioF();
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
    painter.drawPixmap(rect(), m_picture);
}

} // namespace rq::views

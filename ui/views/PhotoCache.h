#pragma once

#include "ui/core/Value.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

namespace rq::views {

// The shared payloads of the given values: what a picture cache keyed by data URL identity keeps.
QSet<const void *> identitiesOf(const std::vector<core::Value> &values);

// Drops every entry of a cache keyed by identity whose key is not in `kept`.
template<typename Map>
void keepOnlyKeys(Map &entries, const QSet<const void *> &kept)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = entries.erase(it);
    }
}

// Pictures decoded from data URLs, scaled to cover a box and cropped to it. A data URL is decoded
// once per box size and kept while it is the same string object: edits elsewhere in a record share
// the photo's string, so they never decode again. Each entry holds its data URL, so the identity
// cannot be taken by another string while cached.
class PhotoCache
{
public:
    // The picture of `dataUrl` covering `devicePixels` (never distorted, centred); null when the
    // value is no data URL or its bytes are no picture.
    QPixmap cover(const core::Value &dataUrl, QSize devicePixels);

    // Forgets every picture whose data URL is none of `live` (the photos still shown).
    void keepOnly(const std::vector<core::Value> &live);

    // How many decodes were made, for tests and benchmarks.
    int decodeCount() const { return m_decodes; }

private:
    struct Entry
    {
        core::Value dataUrl;
        QSize size;
        QPixmap picture;
    };
    QMultiHash<const void *, Entry> m_entries;
    int m_decodes = 0;
};

// The picture of a data URL decoded at `devicePixels`, scaled to cover the box (never distorted,
// centred, cropped); null when the URL holds no picture. Decodes straight at the shown size where
// the format allows, so a large photo is never expanded whole. Safe on any thread.
QImage decodeCoverImage(const core::Value &dataUrl, QSize devicePixels);
// The same as a pixmap, for the interface thread.
QPixmap decodeCoverPicture(const core::Value &dataUrl, QSize devicePixels);

// A widget that shows a photo scaled to cover its whole area, clipped to rounded corners or a
// circle. It decodes only when it is given another data URL object or another size.
class CoverPhoto : public QWidget
{
    Q_OBJECT

public:
    explicit CoverPhoto(std::shared_ptr<PhotoCache> cache, QWidget *parent = nullptr);

    void setDataUrl(const core::Value &dataUrl);
    const core::Value &dataUrl() const { return m_dataUrl; }
    void setCornerRadius(qreal radius);
    void setCircle(bool circle);
    // True while the data URL decodes to a picture.
    bool hasPicture();

Q_SIGNALS:
    void pictureChanged(bool hasPicture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    std::shared_ptr<PhotoCache> m_cache;
    core::Value m_dataUrl;
    QPixmap m_picture;
    QSize m_pictureSize;
    qreal m_radius = 0;
    bool m_circle = false;
    bool m_hasPicture = false;
};

} // namespace rq::views

#pragma once

#include "ui/core/Value.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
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

// Pictures decoded from data URLs, scaled to cover a box and cropped to it, shared by every view of
// the process: a data URL is decoded once per box size and kept while it is the same string
// object, so edits elsewhere in a record never decode again, and a view shown again finds its
// pictures ready. An entry does not keep its data URL alive; it goes when the string goes, and the
// least recently used pictures go when the cache grows beyond its budget. Interface thread only.
class PhotoCache : public QObject
{
    Q_OBJECT

public:
    explicit PhotoCache(QObject *parent = nullptr);
    ~PhotoCache() override;

    // The cache of the process's views.
    static std::shared_ptr<PhotoCache> shared();

    // The picture of `dataUrl` covering `devicePixels` (never distorted, centred); null when the
    // value is no data URL or its bytes are no picture. Decodes now when it is not cached.
    QPixmap cover(const core::Value &dataUrl, QSize devicePixels);

    // The same without waiting: when the picture is not ready it is decoded on a worker thread
    // (once, however often it is asked for) and `ready` runs on this thread when it is, unless
    // `context` has gone. `*pending` tells whether the null result only means "not yet".
    QPixmap coverSoon(const core::Value &dataUrl, QSize devicePixels, QObject *context,
                      std::function<void()> ready, bool *pending = nullptr);

    // How many decodes were started, for tests and benchmarks.
    int decodeCount() const { return m_decodes; }

private:
    struct Waiter
    {
        QPointer<QObject> context;
        std::function<void()> ready;
    };
    struct Entry
    {
        std::weak_ptr<const void> owner;
        QSize size;
        QPixmap picture;
        bool pending = false;
        quint64 lastUse = 0;
        std::vector<Waiter> waiters;
    };

    Entry *find(const core::Value &dataUrl, QSize devicePixels);
    Entry &insert(const core::Value &dataUrl, QSize devicePixels);
    void finishDecode(const void *key, std::weak_ptr<const void> owner, QSize size, const QImage &image);
    void trimToBudget();

    QMultiHash<const void *, Entry> m_entries;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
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

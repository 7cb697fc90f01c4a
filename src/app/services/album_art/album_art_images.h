#pragma once

#include "services/album_art/clip_art.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class AlbumArtService;
class QNetworkAccessManager;
class QNetworkReply;

// Album art loaded on demand without blocking the window, kept in a bounded
// in-memory cache. A reply larger than `kMaxReplyBytes`, or an image whose
// declared size is over the caps, is never decoded: it counts as failed.
// Loaded images are kept scaled down to `kStoredSide`.
class AlbumArtImages final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDecodedSide = 4096;
    static constexpr qint64 kMaxDecodedPixels = 16LL * 1024 * 1024;
    static constexpr int kStoredSide = 256;
    static constexpr int kCapacity = 256;
    static constexpr int kTimeoutMs = 15'000;

    explicit AlbumArtImages(const AlbumArtService& service, QObject* parent = nullptr);
    ~AlbumArtImages() override;

    // Whether the song's art has an address (art is on).
    [[nodiscard]] bool hasAddress(const QString& clipId) const;
    // The art of a song now; asking starts its load when nothing is known yet.
    [[nodiscard]] ClipArt art(const QString& clipId);

signals:
    // The art of this song arrived or failed.
    void artChanged(const QString& clipId);

private:
    void start(const QString& url, const QString& clipId);
    void watchSize(QNetworkReply* reply, const QString& url);
    void finish(QNetworkReply* reply, const QString& url, const QString& clipId);

    const AlbumArtService& _service;
    QNetworkAccessManager* _network;
    QCache<QString, ClipArt> _cache;  // by address
    QHash<QString, QPointer<QNetworkReply>> _loading;
};

// The art of a song from `images`, or no art when there is no image source.
[[nodiscard]] ClipArt artOf(AlbumArtImages* images, const QString& clipId);

/*
 * Fetches clip pictures, decodes them and keeps the results by address. art answers from _cache,
 * or starts a load and reports Loading; finish passes the fetched bytes to a worker for decoding,
 * and the result is in _cache before artChanged is emitted. An address stays in _loading while its
 * load runs, which keeps a second fetch from starting. Failures are cached too, so a bad address
 * is not fetched again while its entry lasts.
 */
#include "services/album_art/album_art_images.h"

#include "platform/background_pool.h"
#include "services/album_art/album_art_service.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrentRun>

namespace {

// Whether an image of this declared size may be decoded.
bool withinDecodeCaps(const QSize& size)
{
    // The product is taken in 64 bits: a declared 50'000 x 50'000 is 2'500'000'000, more than a
    // 32-bit int holds.
    return size.isValid() && size.width() <= AlbumArtImages::kMaxDecodedSide
           && size.height() <= AlbumArtImages::kMaxDecodedSide
           && qint64(size.width()) * size.height() <= AlbumArtImages::kMaxDecodedPixels;
}

// Runs on a worker thread, so it works only on its own copy of the bytes. A null image means
// refused or unreadable, which finish turns into Failed.
QImage decodedWithinCaps(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before any pixels are decoded, so a picture that is too large is
    // refused before it takes that memory. A format that cannot tell its size gives an invalid one
    // and is refused too.
    const QSize declared = reader.size();
    if (!withinDecodeCaps(declared))
        return {};
    // This only shrinks: a picture twice as wide as high becomes kStoredSide wide and half as
    // high, while one that already fits keeps its size.
    if (declared.width() > AlbumArtImages::kStoredSide || declared.height() > AlbumArtImages::kStoredSide)
        reader.setScaledSize(declared.scaled(AlbumArtImages::kStoredSide, AlbumArtImages::kStoredSide, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

AlbumArtImages::AlbumArtImages(const AlbumArtService& service, QObject* parent)
    : QObject(parent)
    , _service(service)
    , _network(new QNetworkAccessManager(this))
    , _cache(kCapacity)
{
}

AlbumArtImages::~AlbumArtImages()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(_loading)) {
        if (reply)
            reply->abort();
    }
}

bool AlbumArtImages::hasAddress(const QString& clipId) const
{
    return !_service.imageUrl(clipId).isEmpty();
}

ClipArt AlbumArtImages::art(const QString& clipId)
{
    const QString url = _service.imageUrl(clipId);
    if (url.isEmpty())
        return {};
    if (const ClipArt* cached = _cache.object(url))
        return *cached;
    if (!_loading.contains(url))
        start(url, clipId);
    return {ClipArt::State::Loading, {}};
}

void AlbumArtImages::start(const QString& url, const QString& clipId)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = _network->get(request);
    _loading.insert(url, reply);
    watchSize(reply, url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, clipId] { finish(reply, url, clipId); });
}

void AlbumArtImages::watchSize(QNetworkReply* reply, const QString& url)
{
    // Abort as soon as the reply announces or delivers more than the cap.
    const auto refuseIfOverCap = [this, reply, url] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The announced length can be missing or too small, so the bytes that did arrive are
        // counted as well. None are read before finish, so bytesAvailable covers the whole body so
        // far.
        if ((length.isValid() && length.toLongLong() > kMaxReplyBytes) || reply->bytesAvailable() > kMaxReplyBytes) {
            // Stored before the abort, because abort emits finished and finish then finds the
            // answer in place.
            _cache.insert(url, new ClipArt{ClipArt::State::Failed, {}});
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, refuseIfOverCap);
    connect(reply, &QNetworkReply::readyRead, this, refuseIfOverCap);
}

void AlbumArtImages::finish(QNetworkReply* reply, const QString& url, const QString& clipId)
{
    reply->deleteLater();
    if (_cache.contains(url) || reply->error() != QNetworkReply::NoError) {
        // Refused while it arrived, or failed.
        _loading.remove(url);
        if (!_cache.contains(url))
            _cache.insert(url, new ClipArt{ClipArt::State::Failed, {}});
        emit artChanged(clipId);
        return;
    }
    // Decoding a large picture takes too long for the window's thread. The
    // address stays in `_loading` until it is done, so nothing asks twice.
    auto* decoding = new QFutureWatcher<QImage>(this);
    // Connected before setFuture, so the end of a very quick decode is not missed.
    connect(decoding, &QFutureWatcher<QImage>::finished, this, [this, decoding, url, clipId] {
        decoding->deleteLater();
        _loading.remove(url);
        QImage image = decoding->result();
        _cache.insert(url, image.isNull() ? new ClipArt{ClipArt::State::Failed, {}}
                                          : new ClipArt{ClipArt::State::Ready, std::move(image)});
        emit artChanged(clipId);
    });
    decoding->setFuture(QtConcurrent::run(BackgroundPool::instance(), decodedWithinCaps, reply->readAll()));
}

ClipArt artOf(AlbumArtImages* images, const QString& clipId)
{
    return images ? images->art(clipId) : ClipArt{};
}

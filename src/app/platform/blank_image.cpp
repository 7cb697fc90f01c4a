/*
 * Makes a transparent image on the background pool, so that clearing its pixels does not hold up
 * the caller.
 */
#include "platform/blank_image.h"

#include "platform/background_pool.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<QImage> BlankImage::prepare(QSize size, qreal devicePixelRatio)
{
    return QtConcurrent::run(BackgroundPool::instance(), [size, devicePixelRatio] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // An empty size or a failed allocation gives a null image, which is returned as it is.
        if (!image.isNull()) {
            image.setDevicePixelRatio(devicePixelRatio);
            image.fill(Qt::transparent);
        }
        return image;
    });
}

#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>

namespace BlankImage {

// A transparent premultiplied ARGB32 image of `size` device pixels, made on
// the background pool: a large image's memory is mapped and first written
// there rather than in the paint that needs it. The image is null where
// there was no memory for it.
[[nodiscard]] QFuture<QImage> prepare(QSize size, qreal devicePixelRatio);

}  // namespace BlankImage

#include "platform/background_pool.h"
#include "support/busy_pool.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Qt's raster engine splits the rows of a fill this large across Qt's global
// pool and waits for them: were the background jobs on that pool, the fill
// would wait for them.
TEST(BackgroundPoolTest, AFillFinishesWhileEveryBackgroundThreadIsBusy)
{
    QThreadPool* pool = BackgroundPool::instance();
    ASSERT_NE(pool, QThreadPool::globalInstance());
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const bool finished = finishesWhilePoolIsBusy(*pool, [&image] {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0, 0, 255, 128));
    });
    EXPECT_TRUE(finished) << "the fill waited for the background jobs";
    EXPECT_EQ(image.pixelColor(256, 256), QColor(127, 127, 255)) << "the fill reached every row";
}

}  // namespace

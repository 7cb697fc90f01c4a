/*
 * Checks that filling a shape in bands gives the same picture as one plain Qt fill, and that it
 * does not depend on Qt's global thread pool. Each Fill describes a shape and a painter setup;
 * painted() renders it once through drawDirectly and once through drawBanded, and the two images
 * must be equal. A second test draws tall fills while the pool is kept busy.
 */
#include "widgets/theme/banded_fill.h"
#include "support/busy_pool.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QSize kImage(300, 400);

// The cases fill this by position, so a new field belongs at the end, with a default.
struct Fill {
    const char* name;
    QRectF rect;
    double radius;  // 0: a plain rectangle
    QColor color;
    QPointF translation;
    QRect clip;  // empty: none
    bool pen = false;
    double pixelRatio = 1;
    QRect window{};  // empty: the painter's own
};

QImage painted(const Fill& fill, const std::function<void(QPainter&, const Fill&)>& draw)
{
    // The image grows with the pixel ratio, so drawing coordinates still span 300 by 400: a ratio
    // of 2 gives 600 by 800 pixels.
    QImage image(kImage * fill.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(fill.pixelRatio);
    image.fill(QColor(20, 30, 40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!fill.window.isEmpty())
        painter.setWindow(fill.window);
    // Set before the translation, so the clip stays in untranslated coordinates and does not move
    // with the shape.
    if (!fill.clip.isEmpty())
        painter.setClipRect(fill.clip);
    painter.translate(fill.translation);
    painter.setPen(fill.pen ? QPen(Qt::yellow, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(fill.color);
    draw(painter, fill);
    return image;
}

void drawDirectly(QPainter& painter, const Fill& fill)
{
    if (fill.radius > 0)
        painter.drawRoundedRect(fill.rect, fill.radius, fill.radius);
    else
        painter.fillRect(fill.rect, fill.color);
}

// Must branch just as drawDirectly does, so that a difference in the images comes from the
// banding.
void drawBanded(QPainter& painter, const Fill& fill)
{
    if (fill.radius > 0)
        BandedFill::drawRoundedRect(painter, fill.rect, fill.radius);
    else
        BandedFill::fillRect(painter, fill.rect, fill.color);
}

TEST(BandedFillTest, PaintsThePixelsOfOneFill)
{
    const QColor translucent(0, 120, 255, 140);
    // Translucent colours matter here: a row covered by two bands would be blended twice and
    // differ. The tallest case runs from -5000.5 to 4999.5, or -4993 to 5007 once moved by 7.5,
    // far past both ends of the 400 rows. A window of 150 by 200 scales drawing by 2, and one of
    // 600 by 800 by a half.
    const Fill fills[] = {
        {"tall rounded, fractional edges", QRectF(10.3, 5.6, 200.4, 350.7), 8, translucent, {}, {}},
        {"tall rounded, opaque", QRectF(12, 20, 150, 300), 8, Qt::red, {}, {}},
        {"short rounded", QRectF(10.5, 10.5, 100, 20.2), 4, translucent, {}, {}},
        {"tall rectangle, fractional edges", QRectF(0.5, 0.25, 2, 399.5), 0, Qt::white, {}, {}},
        {"tall rectangle, translucent", QRectF(40, 10, 120, 380), 0, translucent, {}, {}},
        {"moved by a fractional translation", QRectF(10, 10, 180, 250), 8, translucent, {30.4, 17.7}, {}},
        {"under a clip", QRectF(10.3, 5.6, 200, 350), 8, translucent, {}, QRect(50, 40, 120, 200)},
        {"outlined", QRectF(20.5, 20.5, 150, 200), 8, translucent, {}, {}, true},
        {"reaching past the image", QRectF(-20.5, -30.5, 400, 500), 8, translucent, {}, {}},
        {"far taller than the image", QRectF(10.5, -5000.5, 200, 10000), 8, translucent, {0, 7.5}, {}},
        {"on a device of two pixels to one", QRectF(10.3, 5.6, 200.4, 350.7), 8, translucent, {}, {}, true, 2},
        {"on a device of a pixel and a half to one", QRectF(10.3, 5.6, 200.4, 350.7), 8, translucent, {}, {}, true,
         1.5},
        {"seen through a window of half the image", QRectF(5.3, 2.6, 100.4, 175.7), 4, translucent, {}, {}, false, 1,
         QRect(0, 0, 150, 200)},
        {"seen through a window of twice the image", QRectF(10.3, 300.6, 400.4, 450.7), 8, translucent, {}, {}, false, 1,
         QRect(0, 0, 600, 800)},
    };
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.name);
        EXPECT_EQ(painted(fill, drawBanded), painted(fill, drawDirectly));
    }
}

// Drawn whole, these fills would be split across Qt's global pool and wait for it.
TEST(BandedFillTest, ATallFillFinishesWhileQtsPoolIsBusy)
{
    QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const bool finished = finishesWhilePoolIsBusy(*QThreadPool::globalInstance(), [&image] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255, 128));
        BandedFill::drawRoundedRect(painter, QRectF(10.5, 10.5, 200, 380), 8);
        BandedFill::fillRect(painter, QRectF(220.5, 0, 60, 400), QColor(255, 0, 0, 128));
    });
    EXPECT_TRUE(finished) << "a fill waited for Qt's pool";
    // Shows that the fills were really drawn: alpha 128 over black leaves 255 * 128 / 255 = 128 in
    // the blue channel here, and in the red channel of the second fill.
    EXPECT_EQ(image.pixelColor(100, 200), QColor(0, 0, 128));
    EXPECT_EQ(image.pixelColor(250, 200), QColor(128, 0, 0));
}

}  // namespace

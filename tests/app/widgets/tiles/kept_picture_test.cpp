/*
 * Checks that a widget painting through a kept picture runs its drawing code only when the picture
 * was dropped or the widget's size changed. Grabbing the widget forces a paint, the counter tells
 * how many of those paints really drew, and the pixel colour tells which drawing is on show.
 */
#include "widgets/tiles/kept_picture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Fills itself with its colour through a kept picture, counting the drawings.
class FilledWidget final : public QWidget {
public:
    QColor colour = Qt::red;
    int drawings = 0;
    KeptPicture picture{*this};

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The callback runs only when a new picture is needed, so the counter ignores plain
        // repaints.
        picture.paint([this](QPainter& onPicture) {
            ++drawings;
            onPicture.fillRect(rect(), colour);
        });
    }
};

TEST(KeptPicture, DrawsOnlyWhenDroppedOrResizedAndShowsTheLatestDrawing)
{
    FilledWidget widget;
    widget.resize(20, 10);

    EXPECT_EQ(widget.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    widget.grab();
    EXPECT_EQ(widget.drawings, 1) << "a repaint with nothing changed copies the picture";

    widget.colour = Qt::blue;
    EXPECT_EQ(widget.grab().toImage().pixelColor(5, 5), QColor(Qt::red)) << "kept until dropped";
    widget.picture.redraw();
    EXPECT_EQ(widget.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(widget.drawings, 2);

    widget.resize(40, 10);
    // x = 35 lies beyond the old width of 20, so a stale picture could not be blue there.
    const QImage wider = widget.grab().toImage();
    EXPECT_EQ(widget.drawings, 3) << "a new size draws anew";
    EXPECT_EQ(wider.pixelColor(35, 5), QColor(Qt::blue)) << "the whole new area is drawn";
}

}  // namespace

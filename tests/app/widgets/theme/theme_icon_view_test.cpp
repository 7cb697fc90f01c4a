#include "widgets/theme/theme_icon_view.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// What the view should show: its icon's pixmap over a plain backdrop.
QImage iconOver(QRgb backdrop, ThemeIcon icon, QRgb color, int sizePx)
{
    QImage expected(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    expected.fill(backdrop);
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, themeIcon(icon, QColor::fromRgba(color)).pixmap(QSize(sizePx, sizePx)));
    return expected;
}

QImage shown(ThemeIconView& view, QRgb backdrop)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The view shows exactly its icon, in its colour and size, and follows a new
// shape or colour.
TEST(ThemeIconViewTest, ShowsItsIconAndFollowsANewShapeOrColour)
{
    constexpr QRgb kBackdrop = 0xff202020;
    constexpr int kSize = 20;
    ThemeIconView view(ThemeIcon::play, 0xffffffff, kSize);
    EXPECT_EQ(shown(view, kBackdrop), iconOver(kBackdrop, ThemeIcon::play, 0xffffffff, kSize));

    view.setIcon(ThemeIcon::pause);
    EXPECT_EQ(shown(view, kBackdrop), iconOver(kBackdrop, ThemeIcon::pause, 0xffffffff, kSize));
    EXPECT_NE(shown(view, kBackdrop), iconOver(kBackdrop, ThemeIcon::play, 0xffffffff, kSize));

    view.setColor(0xffff4040);
    EXPECT_EQ(shown(view, kBackdrop), iconOver(kBackdrop, ThemeIcon::pause, 0xffff4040, kSize));
}

}  // namespace

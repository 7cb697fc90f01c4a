#include "widgets/theme/theme_icon.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Buttons ask for their icon's pixmap on every paint: one drawn pixmap serves
// every icon of the same shape, colour, size and mode, and only those.
TEST(ThemeIconTest, APixmapIsDrawnOnceForEachShapeColourSizeAndMode)
{
    const QColor white(Qt::white);
    const QPixmap first = themeIcon(ThemeIcon::play, white).pixmap(QSize(24, 24));
    EXPECT_EQ(themeIcon(ThemeIcon::play, white).pixmap(QSize(24, 24)).cacheKey(), first.cacheKey());

    struct Other {
        const char* name;
        QPixmap pixmap;
    };
    const Other others[] = {
        {"another shape", themeIcon(ThemeIcon::pause, white).pixmap(QSize(24, 24))},
        {"another colour", themeIcon(ThemeIcon::play, QColor(Qt::red)).pixmap(QSize(24, 24))},
        {"another size", themeIcon(ThemeIcon::play, white).pixmap(QSize(32, 32))},
        {"disabled", themeIcon(ThemeIcon::play, white).pixmap(QSize(24, 24), QIcon::Disabled)},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.name);
        EXPECT_NE(other.pixmap.cacheKey(), first.cacheKey());
        EXPECT_NE(other.pixmap.toImage(), first.toImage());
    }
}

}  // namespace

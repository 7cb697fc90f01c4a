/*
 * Applies the theme to the running QApplication and reads the style, colours and font size back
 * from it.
 */
#include "widgets/theme/app_theme.h"

#include "constants/palette.h"
#include "widgets/theme/type_scale.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

TEST(AppThemeTest, TheWholeProcessTakesFusionThePaletteAndTheAppFont)
{
    // Changes the whole process and is not undone, so later tests in the same process run with
    // this theme.
    AppTheme::apply();

    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(palette.color(QPalette::Window).rgba(), Palette::kBackground);
    EXPECT_EQ(palette.color(QPalette::Base).rgba(), Palette::kSurface);
    EXPECT_EQ(palette.color(QPalette::Button).rgba(), Palette::kSurface);
    EXPECT_EQ(palette.color(QPalette::Highlight).rgba(), Palette::kAccent);
    EXPECT_EQ(palette.color(QPalette::PlaceholderText).rgba(), Palette::kSecondaryText);
    // Disabled text must stay distinguishable from active text.
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(QApplication::font().pixelSize(), TypeScale::kBodyPx);
}

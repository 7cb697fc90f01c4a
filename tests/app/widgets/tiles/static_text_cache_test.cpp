/*
 * Checks that laid-out texts are kept per text and font, and that their content is taken
 * literally. Widths from the font's own metrics serve as the reference, and the cache's size shows
 * whether a lookup found an entry or made one.
 */
#include "widgets/tiles/static_text_cache.h"

#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(StaticTextCacheTest, EngineTextIsNeverReadAsMarkup)
{
    StaticTextCache texts;
    const QFont font = uiFont(12, 400);
    // Read as rich text, the tags would vanish and "&amp;" would shrink to one character, making
    // the layout much narrower than the plain advance.
    const QString title = QStringLiteral("<b>Loud</b> &amp; <i>Clear</i>");
    const QStaticText& laidOut = texts.text(title, font);
    EXPECT_NEAR(laidOut.size().width(), QFontMetricsF(font).horizontalAdvance(title), 1.0)
        << "every tag character is drawn";
    // Comparing addresses proves that the second call returned the same entry, not an equal copy.
    EXPECT_EQ(&texts.text(title, font), &laidOut) << "laid out once";
}

TEST(StaticTextCacheTest, ATextIsLaidOutOnceForEachFont)
{
    StaticTextCache texts;
    const QString title = QStringLiteral("Warm-up");
    const QFont small = uiFont(12, 400);
    const QFont large = uiFont(18, 400);
    const QFont bold = uiFont(12, 700);
    const double smallWidth = texts.text(title, small).size().width();
    const double largeWidth = texts.text(title, large).size().width();
    const double boldWidth = texts.text(title, bold).size().width();
    EXPECT_EQ(texts.size(), 3);
    EXPECT_LT(smallWidth, largeWidth);
    EXPECT_NEAR(boldWidth, QFontMetricsF(bold).horizontalAdvance(title), 1.0);
    // A newly built font with equal values must hit the first entry, so the key is the font's
    // value and not its identity.
    EXPECT_EQ(texts.text(title, uiFont(12, 400)).size().width(), smallWidth);
    EXPECT_EQ(texts.size(), 3) << "an equal font finds the layout made for it";
}

}  // namespace

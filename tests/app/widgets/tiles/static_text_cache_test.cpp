#include "widgets/tiles/static_text_cache.h"

#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(StaticTextCacheTest, EngineTextIsNeverReadAsMarkup)
{
    StaticTextCache texts;
    const QFont font = uiFont(12, 400);
    const QString title = QStringLiteral("<b>Loud</b> &amp; <i>Clear</i>");
    const QStaticText& laidOut = texts.text(title, font);
    EXPECT_NEAR(laidOut.size().width(), QFontMetricsF(font).horizontalAdvance(title), 1.0)
        << "every tag character is drawn";
    EXPECT_EQ(&texts.text(title, font), &laidOut) << "laid out once";
}

}  // namespace

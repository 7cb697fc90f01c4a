/*
 * Supplies the font of word chips and their width, measuring words through a single cache shared
 * by all callers.
 */
#include "widgets/timeline/word_chip_metrics.h"

#include "utils/timeline/word_width_cache.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>

namespace WordChipMetrics {

QFont font(bool lit)
{
    return uiFont(kTextSize, lit ? kLitWeight : kUnlitWeight);
}

double measure(const QString& word)
{
    // Measures with the lit font, the heavier one, so the width does not depend on whether the
    // word is lit.
    static WordWidthCache cache([](const QString& text) {
        return QFontMetricsF(font(true)).horizontalAdvance(text) + kChipExtra;
    });
    return cache.width(word);
}

}  // namespace WordChipMetrics

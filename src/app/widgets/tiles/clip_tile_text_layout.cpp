/*
 * Fits a title, subtitle and tempo into an area and keeps the finished layout for later frames. On
 * a cache miss, the line heights first decide whether the title may take two lines and how wide
 * the column is before shrinking. The texts are then cut to that width and stacked from the top,
 * and the final scale and origin come from the size the column really reached.
 */
#include "widgets/tiles/clip_tile_text_layout.h"

#include "constants/palette.h"
#include "widgets/tiles/clip_tile_line_heights.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kLayoutCacheCapacity = 1024;
constexpr double kTitleSize = 12;
constexpr int kTitleWeight = 600;
constexpr double kSmallSize = 10;
constexpr int kSmallWeight = 400;
// The overlaid layout puts each line group on a box with these inner margins.
constexpr double kBoxMarginX = 2;
constexpr double kBoxMarginY = 1;
// Heights are sums of doubles, so an excess of up to 0.01 px still counts as fitting.
constexpr double kOverflowTolerance = 0.01;

// The title cut into at most `maxLines` lines of `width`, the last one ending with an ellipsis when text is left.
QStringList wrappedTitle(const QString& title, const QFont& font, double width, int maxLines)
{
    const QFontMetricsF metrics(font);
    if (maxLines <= 1)
        return {metrics.elidedText(title, Qt::ElideRight, width)};
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    // Qt chooses the break of the first line; all that is left goes into one elided line. A
    // `maxLines` above 2 therefore still gives two lines at most.
    const qsizetype firstLength = first.textLength();
    if (firstLength >= title.size())
        return {title};
    const QString rest = title.mid(firstLength).trimmed();
    return {title.left(firstLength).trimmed(), metrics.elidedText(rest, Qt::ElideRight, width)};
}

ClipTileTextLayout computeLayout(const QString& title, const QString& subtitle, const QString& tempo, bool overlaid,
                                 const QSizeF& area)
{
    ClipTileTextLayout layout;
    const QFont titleFont = uiFont(kTitleSize, kTitleWeight);
    const QFont smallFont = uiFont(kSmallSize, kSmallWeight);
    ClipTileLineHeights& heights = ClipTileLineHeights::shared();
    const double titleHeight = heights.height(titleFont);
    const double smallHeight = heights.height(smallFont);
    const double lineMargin = overlaid ? 2 * kBoxMarginY : 0;
    double content = titleHeight + lineMargin;
    if (!subtitle.isEmpty())
        content += smallHeight + lineMargin;
    if (!tempo.isEmpty())
        content += smallHeight + lineMargin;
    // Room for a second title line is reserved before the title is measured. With heights 15 and
    // 12, all three texts and no boxes, `content` is 39 and this is 54: an area 50 high gets one
    // title line at full size, one 30 high also shrinks to about 0.77.
    const double twoLineHeight = content + titleHeight;

    double scale = 1;
    int titleLines = 2;
    if (twoLineHeight - area.height() > kOverflowTolerance) {
        titleLines = 1;
        scale = content > 0 ? std::min(1.0, area.height() / content) : 1.0;
    }
    // Text that will be shrunk may be cut later: at scale 0.5 an area 100 wide offers 200. An area
    // without height gives scale 0, which must not be divided by.
    const double columnWidth = scale > 0 ? area.width() / scale : area.width();
    const double marginX = overlaid ? kBoxMarginX : 0;
    const double marginY = overlaid ? kBoxMarginY : 0;
    const double textWidth = std::max(0.0, columnWidth - 2 * marginX);

    double y = 0;
    double widest = 0;
    // Each call places its group below the one before by moving `y` on, so the order of the calls
    // is the order on the tile. The width is capped at `textWidth`, since a measured text can be
    // wider than the space it was given.
    const auto addGroup = [&](const QStringList& texts, const QFont& font, const QColor& color, double lineHeight) {
        const QFontMetricsF metrics(font);
        double groupWidth = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            layout.lines.append({texts[i], font, color, QPointF(marginX, y + marginY + double(i) * lineHeight)});
            groupWidth = std::max(groupWidth, std::min(textWidth, metrics.horizontalAdvance(texts[i])));
        }
        const QRectF box(0, y, groupWidth + 2 * marginX, double(texts.size()) * lineHeight + 2 * marginY);
        if (overlaid)
            layout.boxes.append(box);
        widest = std::max(widest, box.width());
        y += box.height();
    };
    const QStringList titleTexts = wrappedTitle(title, titleFont, textWidth, titleLines);
    layout.titleLines = int(titleTexts.size());
    addGroup(titleTexts, titleFont, Qt::white, titleHeight);
    const QColor grey = QColor::fromRgba(Palette::kSecondaryText);
    const QFontMetricsF smallMetrics(smallFont);
    if (!subtitle.isEmpty())
        addGroup({smallMetrics.elidedText(subtitle, Qt::ElideRight, textWidth)}, smallFont, grey, smallHeight);
    if (!tempo.isEmpty())
        addGroup({smallMetrics.elidedText(tempo, Qt::ElideRight, textWidth)}, smallFont, grey, smallHeight);

    // The earlier `scale` only set the cutting width. The one stored is worked out again from the
    // real column, and an empty side is left out to avoid dividing by zero.
    layout.columnSize = QSizeF(widest, y);
    double fit = 1;
    if (widest > 0)
        fit = std::min(fit, area.width() / widest);
    if (y > 0)
        fit = std::min(fit, area.height() / y);
    layout.scale = std::max(0.0, fit);
    // Centres the scaled column in height and keeps it at the left: a column 39 high in an area of
    // 50 starts at 5.5.
    layout.origin = QPointF(0, (area.height() - y * layout.scale) / 2);
    return layout;
}

}  // namespace

// The reference holds only until a later call that misses, because an insert can move the entries
// and a full cache is emptied first.
const ClipTileTextLayout& ClipTileTextLayout::of(const QString& title, const QString& subtitle, const QString& tempo,
                                                 bool overlaid, const QSizeF& area)
{
    static QHash<QString, ClipTileTextLayout> cache;
    // The separator keeps "ab" + "c" apart from "a" + "bc". Sizes are keyed to a tenth of a pixel,
    // so widths 80.01 and 80.04 share one layout.
    const QString key = QStringList{title, subtitle, tempo, overlaid ? QStringLiteral("o") : QStringLiteral("s"),
                                    QString::number(area.width(), 'f', 1), QString::number(area.height(), 'f', 1)}
                            .join(QChar(0x1F));
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    if (cache.size() >= kLayoutCacheCapacity)
        cache.clear();
    return *cache.insert(key, computeLayout(title, subtitle, tempo, overlaid, area));
}

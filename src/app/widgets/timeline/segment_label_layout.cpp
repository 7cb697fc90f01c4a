/*
 * Measures and places the text lines of a section label and keeps the results for reuse. A request
 * is looked up by its texts and the transition flag; on a miss the fonts are chosen, the widest
 * line sets the label's width and the lines are stacked downwards. The cache is shared and has no
 * lock, so calls must not overlap between threads.
 */
#include "widgets/timeline/segment_label_layout.h"

#include "constants/palette.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

namespace {

constexpr int kCacheCapacity = 1024;
constexpr double kPlainSongSize = 12;
constexpr double kTransitionSongSize = 11;
constexpr int kSongWeight = 600;
constexpr double kTempoSize = 10;
constexpr int kTempoWeight = 400;
constexpr double kPlainGap = 2;
constexpr double kTransitionGap = 1;

SegmentLabelLayout compute(const QString& song, const QString& tempo, const QString& destination, bool transition)
{
    const QFont songFont = uiFont(transition ? kTransitionSongSize : kPlainSongSize, kSongWeight);
    const QFont tempoFont = uiFont(kTempoSize, kTempoWeight);
    const QColor grey = QColor::fromRgba(Palette::kSecondaryText);
    QList<SegmentLabelLayout::Line> lines{{song, songFont, Qt::white, {}}, {tempo, tempoFont, grey, {}}};
    if (transition)
        lines.append({destination, songFont, Qt::white, {}});
    const double gap = transition ? kTransitionGap : kPlainGap;

    SegmentLabelLayout layout;
    double width = 0;
    for (const SegmentLabelLayout::Line& line : lines)
        width = std::max(width, QFontMetricsF(line.font).horizontalAdvance(line.text));
    double y = 0;
    for (SegmentLabelLayout::Line& line : lines) {
        const QFontMetricsF metrics(line.font);
        // A plain label centres its lines; a transition aligns them left.
        const double x = transition ? 0.0 : (width - metrics.horizontalAdvance(line.text)) / 2;
        line.position = QPointF(x, y);
        // The gap follows the last line too, so the size takes one off again: heights of 15 and 12
        // with a gap of 2 end at y = 31, and the label is 29 high.
        y += metrics.height() + gap;
    }
    layout.lines = std::move(lines);
    layout.size = QSizeF(width, y - gap);
    return layout;
}

}  // namespace

const SegmentLabelLayout& SegmentLabelLayout::of(const QString& song, const QString& tempo, const QString& destination,
                                                 bool transition)
{
    static QHash<QString, SegmentLabelLayout> cache;
    // The separator keeps "ab" + "c" from sharing a key with "a" + "bc". The flag belongs in the
    // key because it changes fonts, gap and alignment.
    const QString key = QStringList{song, tempo, destination, transition ? QStringLiteral("t") : QString()}.join(QChar(0x1F));
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // A full cache is emptied as a whole. The returned reference points into the hash, so it must
    // not be kept across another call, which may clear or rehash it.
    if (cache.size() >= kCacheCapacity)
        cache.clear();
    return *cache.insert(key, compute(song, tempo, destination, transition));
}

/*
 * Builds the display item of one vocal run together with its children: art, text, line starts,
 * dismissed spans and the mark of a pending edit. The run's own rectangle, text and colours are
 * set first, because the helpers read them back from the item. Then at most one form of text is
 * chosen, and the remaining children are appended after it. Children use the same canvas
 * coordinates as the run, not positions relative to it. The inputs must point to a line, which is
 * read throughout.
 */
#include "widgets/timeline/vocal_rect_builder.h"

#include "constants/lane_colors.h"
#include "constants/palette.h"
#include "models/mix/vocal_line_view.h"
#include "utils/timeline/word_layout.h"
#include "widgets/tiles/ui_font.h"
#include "widgets/timeline/word_chip_metrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>

namespace {

constexpr double kWordTopNudge = 1.3;
constexpr double kWordChipMarginX = 2;
constexpr double kWordChipMarginY = 1;
constexpr double kWordArtGap = 4;
constexpr double kWordChipSpacing = 2;
constexpr double kPillMarginX = 4;
constexpr double kPillMarginY = 1;
constexpr double kIdentityLeftGap = 4;
constexpr double kIdentityRightGap = 2;
constexpr double kMarkEdgeGap = 2;
constexpr double kDismissedOpacity = 0.2;
constexpr double kDismissedBoxOpacity = 0.8;
constexpr double kPendingBorder = 2;

RollDisplayItem child(RollItemKind kind, const QString& key, const QRectF& rect)
{
    RollDisplayItem item;
    item.kind = kind;
    item.key = key;
    item.rect = rect;
    return item;
}

// Places each chip at its word's start and moves it right when the art or the previous chip of its
// row is in the way. `rect` must already hold its rectangle, text and key.
void addWordChips(RollDisplayItem& rect, const VocalRectInputs& in)
{
    const VocalLineView& line = *in.line;
    const QList<WordPlacement> placements =
        WordLayout::layoutWords(rect.text, line.words, line.startDownbeat, line.endDownbeat, in.pixelsPerDownbeat,
                                &WordChipMetrics::measure);
    // Centres the block of two rows, 31.2 px high: a lane of 48 leaves 8.4 px above it.
    const double blockTop = (in.height - VocalRectBuilder::kWordBlockHeight) / 2;
    const QColor chipColor = shadedSurface(in.laneColor, 0.3);
    // Words that fall on the art square start after it; a word so moved pushes
    // the next ones of its row along rather than cover them.
    const double textStart = rect.rect.left() + (in.hasArt ? in.height + kWordArtGap : 0.0);
    // Each row begins one margin before the text start, so the margin added in the loop cancels
    // out and a first word can sit exactly at `textStart`.
    std::array<double, 2> rowEnds{textStart - kWordChipMarginX, textStart - kWordChipMarginX};
    int index = 0;
    for (const WordPlacement& placement : placements) {
        // The clamp keeps the index within the two entries, whatever row the layout gives.
        double& rowEnd = rowEnds[std::size_t(std::clamp(placement.row, 0, 1))];
        // At 200 px per downbeat with art 48 px high, the text starts 52 px into the run. A first
        // word at 0.1 downbeats would sit at 20 and moves to 52; one at 0.5 stays at 100.
        const double left = std::max(rect.rect.left() + (placement.start - line.startDownbeat) * in.pixelsPerDownbeat,
                                     rowEnd + kWordChipMarginX);
        const double top = rect.rect.top() + placement.row * VocalRectBuilder::kWordRowPitch + blockTop + kWordTopNudge;
        // The measured width includes the 6 px of chip room, which comes off before this chip's
        // own margins go on: 46 measured means 40 of text and a chip 44 wide.
        const double textWidth = WordChipMetrics::measure(placement.text) - WordChipMetrics::kChipExtra;
        RollDisplayItem chip = child(RollItemKind::WordChip, rect.key + QStringLiteral("/w%1").arg(index++),
                                     QRectF(left - kWordChipMarginX, top - kWordChipMarginY, textWidth + 2 * kWordChipMarginX,
                                            WordChipMetrics::kTextSize + 2 * kWordChipMarginY));
        // The next word adds its left margin to this end, so the 2 px of spacing lie between the
        // chips themselves, not between their texts.
        rowEnd = chip.rect.right() + kWordChipSpacing;
        chip.text = placement.text;
        chip.fill = chipColor;
        chip.wordStart = placement.start;
        chip.wordEnd = placement.end;
        chip.lightsWithPlayhead = in.lightsWithPlayhead;
        rect.children.push_back(std::move(chip));
    }
}

// The pill is as wide as its text needs and is not cut to the run, so a long text can reach past
// the end of a short run.
void addTextPill(RollDisplayItem& rect)
{
    const QFontMetricsF metrics(uiFont(VocalRectBuilder::kPillTextSize, VocalRectBuilder::kPillWeight));
    const double height = metrics.height() + 2 * kPillMarginY;
    RollDisplayItem pill = child(RollItemKind::TextPill, rect.key + QStringLiteral("/text"),
                                 QRectF(rect.rect.left(), rect.rect.center().y() - height / 2,
                                        metrics.horizontalAdvance(rect.text) + 2 * kPillMarginX, height));
    pill.text = rect.text;
    pill.fill = shadedSurface(rect.border, 0.7);
    rect.children.push_back(std::move(pill));
}

void addIdentityChip(RollDisplayItem& rect, const VocalRectInputs& in)
{
    if (in.identityText.trimmed().isEmpty())
        return;
    const QFontMetricsF metrics(uiFont(VocalRectBuilder::kIdentityTextSize, VocalRectBuilder::kIdentityWeight));
    // In a run 100 px wide with 48 px of art, the text starts at 52 and has 46 px left before the
    // right gap.
    const double left = rect.rect.left() + (in.hasArt ? in.height : 0.0) + kIdentityLeftGap;
    const double width = rect.rect.right() - kIdentityRightGap - left;
    // The minimum width checked by `build` does not take the art into account, so a narrow run
    // with a tall art square can still leave no room.
    if (width <= 0)
        return;
    RollDisplayItem chip = child(RollItemKind::IdentityChip, rect.key + QStringLiteral("/identity"),
                                 QRectF(left, rect.rect.center().y() - metrics.height() / 2, width, metrics.height()));
    chip.text = metrics.elidedText(in.identityText, Qt::ElideRight, width);
    rect.children.push_back(std::move(chip));
}

}  // namespace

namespace VocalRectBuilder {

RollDisplayItem build(const VocalRectInputs& in)
{
    const VocalLineView& line = *in.line;
    RollDisplayItem rect;
    rect.kind = RollItemKind::VocalRect;
    rect.key = in.key;
    rect.clipId = line.clipId;
    rect.text = line.text.toQString();
    rect.rect = QRectF((line.startDownbeat - in.originDownbeat) * in.pixelsPerDownbeat, in.top,
                       (line.endDownbeat - line.startDownbeat) * in.pixelsPerDownbeat, in.height);
    // A detailed run without words keeps the plain lane colour as its fill and shows its whole
    // text in a pill instead.
    const bool wordChips = in.detailed && !line.words.isEmpty();
    // A pending dismissal replaces the lane's opacity rather than multiplying it, so the run shows
    // at 0.2 even in a lane that is already dimmed.
    rect.opacity = in.pending == VocalEditKind::dismiss ? kDismissedOpacity : in.opacity;
    rect.textOpacity = in.pending == VocalEditKind::dismiss ? kDismissedOpacity : 1.0;
    rect.fill = wordChips ? shadedSurface(in.laneColor, 0.3) : in.laneColor;
    // Also the base of the text pill's shade, so it is set even when the border has no width.
    rect.border = in.laneColor;
    const bool marked = in.pending == VocalEditKind::extend || in.pending == VocalEditKind::advance;
    rect.borderWidth = marked ? kPendingBorder : 0;
    rect.hasArt = in.hasArt;

    if (in.hasArt) {
        RollDisplayItem art = child(RollItemKind::VocalArt, in.key + QStringLiteral("/art"),
                                    QRectF(rect.rect.topLeft(), QSizeF(in.height, in.height)));
        art.clipId = line.clipId;
        rect.children.push_back(std::move(art));
    }
    // The three forms exclude each other. A detailed run with neither words nor text gets none,
    // and neither does an undetailed run narrower than 80 px.
    if (wordChips)
        addWordChips(rect, in);
    else if (in.detailed && !rect.text.trimmed().isEmpty())
        addTextPill(rect);
    else if (!in.detailed && rect.rect.width() >= kIdentityChipMinWidth)
        addIdentityChip(rect, in);

    if (in.detailed) {
        int index = 0;
        // Line starts are absolute downbeats, like the run's own start, which is subtracted before
        // scaling. The line stays 1 px wide at any zoom.
        for (const double start : in.innerLineStarts) {
            const double x = rect.rect.left() + (start - line.startDownbeat) * in.pixelsPerDownbeat;
            rect.children.push_back(child(RollItemKind::InnerLine, in.key + QStringLiteral("/line%1").arg(index++),
                                          QRectF(x, rect.rect.top(), 1, in.height)));
        }
    }
    int dismissed = 0;
    // In a run that starts at downbeat 16, a span from 17 to 18.5 at 200 px per downbeat begins
    // 200 px in and is 300 px wide. Spans are not clipped to the run here.
    for (const auto& [start, end] : in.dismissedSpans) {
        RollDisplayItem box = child(RollItemKind::DismissedSpan, in.key + QStringLiteral("/dismissed%1").arg(dismissed++),
                                    QRectF(rect.rect.left() + (start - line.startDownbeat) * in.pixelsPerDownbeat,
                                           rect.rect.top(), (end - start) * in.pixelsPerDownbeat, in.height));
        box.fill = QColor::fromRgba(Palette::kSurface);
        box.opacity = kDismissedBoxOpacity;
        rect.children.push_back(std::move(box));
    }
    // Shared by both marks, which are centred vertically. They differ across: the extend mark sits
    // 2 px inside the right edge, where the run would grow, the other in the middle.
    const double markTop = rect.rect.center().y() - kMarkSize / 2;
    if (in.pending == VocalEditKind::extend) {
        RollDisplayItem mark = child(RollItemKind::ExtendMark, in.key + QStringLiteral("/extending"),
                                     QRectF(rect.rect.right() - kMarkEdgeGap - kMarkSize, markTop, kMarkSize, kMarkSize));
        mark.text = QStringLiteral("Extending");
        rect.children.push_back(std::move(mark));
    } else if (in.pending == VocalEditKind::advance) {
        RollDisplayItem mark = child(RollItemKind::AdvanceMark, QStringLiteral("vocal_rect_advancing"),
                                     QRectF(rect.rect.center().x() - kMarkSize / 2, markTop, kMarkSize, kMarkSize));
        mark.text = QStringLiteral("Switching");
        rect.children.push_back(std::move(mark));
    }
    return rect;
}

}  // namespace VocalRectBuilder

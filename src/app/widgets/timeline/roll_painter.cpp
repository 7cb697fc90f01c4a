/*
 * Paints the timeline from a display list in two passes. paintBackdrop fills the background and
 * draws the row frames; paint then draws the items that touch the exposed area, row by row and
 * layer by layer, with the now line on top. Row frames are in view coordinates, while items are in
 * content coordinates and are shifted by the frame's offsetX. Both passes draw through
 * ItemPainter, which picks the drawing by item kind and takes art and the playhead from the frame.
 */
#include "widgets/timeline/roll_painter.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "constants/palette.h"
#include "constants/timeline_colors.h"
#include "services/album_art/clip_art.h"
#include "widgets/theme/banded_fill.h"
#include "widgets/tiles/actionable_clip_tile.h"
#include "widgets/tiles/art_pixmaps.h"
#include "widgets/tiles/box_shadows.h"
#include "widgets/tiles/painted_icons.h"
#include "widgets/tiles/processing_chip.h"
#include "widgets/tiles/static_text_cache.h"
#include "widgets/tiles/ui_font.h"
#include "widgets/timeline/roll_display_list.h"
#include "widgets/timeline/section_tile_builder.h"
#include "widgets/timeline/segment_label_layout.h"
#include "widgets/timeline/vocal_rect_builder.h"
#include "widgets/timeline/word_chip_metrics.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double kRowRadius = 4;
constexpr double kTileRadius = 8;
constexpr double kChipRadius = 4;
constexpr double kTransitionArtGap = 6;
constexpr double kInnerLineAlpha = 0.28;
constexpr double kUnlitWordAlpha = 0.78;
constexpr double kLitShadowAlpha = 0.54;
constexpr double kBandArrowSize = 16;
constexpr double kProcessingChipInset = 2;

class ItemPainter final {
public:
    ItemPainter(QPainter& painter, const RollFrame& frame)
        : _painter(painter)
        , _frame(frame)
        , _texts(StaticTextCache::shared())
        , _dpr(painter.device()->devicePixelRatioF())
    {
    }

    void rowFrame(const RollDisplayItem& row)
    {
        _painter.setPen(Qt::NoPen);
        _painter.setBrush(row.fill);
        _painter.drawRoundedRect(row.rect, kRowRadius, kRowRadius);
        if (row.borderWidth > 0)
            strokeRounded(row.rect, kRowRadius, row.border, row.borderWidth);
    }

    // Draws one top-level item. The save and restore around it keep its opacity, clip and pen from
    // reaching the next one.
    void item(const RollDisplayItem& item)
    {
        _painter.save();
        // A run has separate opacities for its body and its words, so vocalRect works them out
        // itself. Applying the item's opacity here first would fade the words with the body.
        if (item.kind == RollItemKind::VocalRect) {
            vocalRect(item);
            _painter.restore();
            return;
        }
        // Multiplied into the painter's opacity instead of replacing it: 0.5 on the painter and
        // 0.8 on the item give 0.4.
        _painter.setOpacity(_painter.opacity() * item.opacity);
        switch (item.kind) {
        case RollItemKind::SegmentTile:
            segmentTile(item);
            break;
        case RollItemKind::Veil:
            BandedFill::fillRect(_painter, item.rect, item.fill);
            break;
        case RollItemKind::BandTile:
            bandTile(item);
            break;
        default:
            // Parts that stand outside a run have a single opacity, so their text gets the one
            // just set.
            child(item, _painter.opacity());
            break;
        }
        _painter.restore();
    }

private:
    [[nodiscard]] ClipArt artOf(const QString& clipId) const { return _frame.art ? _frame.art(clipId) : ClipArt{}; }

    // A pen is centred on its path, so the path moves in by half the width to keep the border
    // within the rect. With radius 8 and width 2 the path has radius 7, and the border's outer
    // edge still follows the radius 8 corner of the fill.
    void strokeRounded(const QRectF& rect, double radius, const QColor& color, double width)
    {
        const double inset = width / 2;
        _painter.setBrush(Qt::NoBrush);
        _painter.setPen(QPen(color, width));
        _painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }

    // An art square; `rounded` rounds its left corners. A failed image leaves the square empty.
    void artSquare(const QString& clipId, const QPointF& at, double side, bool rounded)
    {
        const ClipArt art = artOf(clipId);
        if (art.state == ClipArt::State::Ready)
            _painter.drawPixmap(at, ArtPixmaps::square(art.image, side, rounded, _dpr));
    }

    // The order sets what covers what: glow, fill, art, label, chip, then the border, which is
    // drawn after the clip is lifted so that the art cannot hide it.
    void segmentTile(const RollDisplayItem& tile)
    {
        if (tile.highlighted)
            paintBoxShadows(_painter, tile.rect, kTileRadius, accentGlow(laneColorFor(LaneIds::kMain)));
        _painter.setPen(Qt::NoPen);
        _painter.setBrush(tile.fill);
        BandedFill::drawRoundedRect(_painter, tile.rect, kTileRadius);
        _painter.save();
        // Art squares are as wide as the tile is high, so a narrow tile needs this clip: at 30
        // wide and 40 high, only the left 30 px of the art shows.
        _painter.setClipRect(tile.rect, Qt::IntersectClip);
        const double side = tile.rect.height();
        double left = tile.rect.left();
        if (!tile.clipId.isEmpty()) {
            artSquare(tile.clipId, QPointF(left, tile.rect.top()), side, true);
            left += side;
        }
        // A transition can show a second art square and leaves a gap before its label. In a tile
        // 40 high with both squares, the label starts 40 + 40 + 6 = 86 px from the left edge.
        if (tile.transition) {
            if (!tile.secondClipId.isEmpty()) {
                artSquare(tile.secondClipId, QPointF(left, tile.rect.top()), side, false);
                left += side;
            }
            left += kTransitionArtGap;
        }
        // The art may already reach past the right edge. The width then becomes 0 instead of
        // negative, and segmentLabel draws nothing.
        const QRectF area(left, tile.rect.top(), std::max(0.0, tile.rect.right() - left), tile.rect.height());
        segmentLabel(tile, area);
        processingChip(tile);
        _painter.restore();
        strokeRounded(tile.rect, kTileRadius, tile.border, tile.borderWidth);
    }

    void segmentLabel(const RollDisplayItem& tile, const QRectF& area)
    {
        if (area.width() <= 0 || area.height() <= 0)
            return;
        const SegmentLabelLayout& label = SegmentLabelLayout::of(tile.text, tile.subText, tile.thirdText, tile.transition);
        // Also keeps the divisions by the label's width and height below from dividing by zero.
        if (label.size.isEmpty())
            return;
        // Shrinks the label to fit but never enlarges it: a 100 x 20 label in a 50 x 40 area gives
        // min(1, 0.5, 2) = 0.5.
        const double scale = std::min({1.0, area.width() / label.size.width(), area.height() / label.size.height()});
        const double width = label.size.width() * scale;
        // A transition's label stays right after the art; other labels are centred in the area
        // that is left.
        const double x = tile.transition ? area.left() : area.left() + (area.width() - width) / 2;
        _painter.save();
        // The translation comes before the scaling, so x and the top offset are in unscaled
        // pixels, while the line positions inside the label shrink with the text.
        _painter.translate(x, area.top() + (area.height() - label.size.height() * scale) / 2);
        _painter.scale(scale, scale);
        for (const SegmentLabelLayout::Line& line : label.lines)
            text(line.position, line.text, line.font, line.color);
        _painter.restore();
    }

    // The preparation badge at the tile's top right corner, as wide as it
    // wants and the tile allows.
    void processingChip(const RollDisplayItem& tile)
    {
        if (tile.chip.isEmpty())
            return;
        const QSizeF natural = tile.chip.size();
        // A badge that wants 50 px in a tile 40 px wide gets 40 - 2 * 2 = 36. Only the width gives
        // way; any extra height is cut by the clip that segmentTile has set.
        const double width = std::min(natural.width(), std::max(0.0, tile.rect.width() - 2 * kProcessingChipInset));
        paintProcessingChip(_painter,
                            QRectF(tile.rect.right() - kProcessingChipInset - width,
                                   tile.rect.top() + kProcessingChipInset, width, natural.height()),
                            tile.chip);
    }

    // The run's body and marks take its opacity; its words take their own.
    void vocalRect(const RollDisplayItem& rect)
    {
        // setOpacity replaces the old value, so the starting opacity is kept here and the products
        // below are built from it. With a base of 1, a body opacity of 0.5 and a text opacity of
        // 1, a word's chip is drawn at 0.5 and its letters at 1.
        const double base = _painter.opacity();
        _painter.setOpacity(base * rect.opacity);
        _painter.setPen(Qt::NoPen);
        _painter.setBrush(rect.fill);
        BandedFill::drawRoundedRect(_painter, rect.rect, kTileRadius);
        _painter.save();
        _painter.setClipRect(rect.rect, Qt::IntersectClip);
        for (const RollDisplayItem& part : rect.children) {
            _painter.save();
            _painter.setOpacity(base * rect.opacity * part.opacity);
            child(part, base * rect.textOpacity * part.opacity);
            _painter.restore();
        }
        _painter.restore();
        // The restore has lifted the run's clip and brought back the base times body opacity, so
        // the border fades with the body.
        if (rect.borderWidth > 0)
            strokeRounded(rect.rect, kTileRadius, rect.border, rect.borderWidth);
    }

    // `textOpacity` is the opacity of any text the part carries.
    void child(const RollDisplayItem& part, double textOpacity)
    {
        switch (part.kind) {
        case RollItemKind::VocalArt:
            artSquare(part.clipId, part.rect.topLeft(), part.rect.height(), true);
            break;
        case RollItemKind::WordChip:
            wordChip(part, textOpacity);
            break;
        case RollItemKind::TextPill: {
            _painter.setPen(Qt::NoPen);
            _painter.setBrush(part.fill);
            _painter.drawRoundedRect(part.rect, kChipRadius, kChipRadius);
            const QFont font = uiFont(VocalRectBuilder::kPillTextSize, VocalRectBuilder::kPillWeight);
            // Set only after the pill's background is drawn, which keeps the part's own opacity.
            _painter.setOpacity(textOpacity);
            text(part.rect.topLeft() + QPointF(4, 1), part.text, font, Qt::white);
            break;
        }
        case RollItemKind::IdentityChip:
            _painter.setOpacity(textOpacity);
            text(part.rect.topLeft(), part.text, uiFont(VocalRectBuilder::kIdentityTextSize, VocalRectBuilder::kIdentityWeight), Qt::white);
            break;
        case RollItemKind::InnerLine: {
            QColor line = Qt::white;
            line.setAlphaF(float(kInnerLineAlpha));
            BandedFill::fillRect(_painter, part.rect, line);
            break;
        }
        case RollItemKind::DismissedSpan:
            BandedFill::fillRect(_painter, part.rect, part.fill);
            break;
        case RollItemKind::ExtendMark:
            PaintedIcons::eastArrow(_painter, part.rect, Qt::white);
            break;
        case RollItemKind::AdvanceMark:
            PaintedIcons::swapArrows(_painter, part.rect, Qt::white);
            break;
        // Other kinds are not drawn as parts.
        default:
            break;
        }
    }

    void wordChip(const RollDisplayItem& chip, double textOpacity)
    {
        _painter.setPen(Qt::NoPen);
        _painter.setBrush(chip.fill);
        _painter.drawRoundedRect(chip.rect, kChipRadius, kChipRadius);
        _painter.setOpacity(textOpacity);
        // Decided while painting, from the frame's playhead, so the same display list can be
        // painted again as the song moves on. The font depends on it too.
        const bool lit = chip.isLitAt(_frame.playhead);
        const QFont font = WordChipMetrics::font(lit);
        // Starts 2 px in and centres the laid-out text on the nominal text size. If that size were
        // 12 and the layout 16 high, the top offset would be 1 + (12 - 16) / 2 = -1.
        const QPointF at = chip.rect.topLeft() + QPointF(2, 1 + (WordChipMetrics::kTextSize - _texts.text(chip.text, font).size().height()) / 2);
        if (lit) {
            QColor shadow = Qt::black;
            // Four copies, each shifted by one pixel, form an outline. Each has half the shadow's
            // alpha, 0.27, because they overlap: two on one spot add up to 1 - 0.73² ≈ 0.47.
            shadow.setAlphaF(float(kLitShadowAlpha / 2));
            for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
                text(at + offset, chip.text, font, shadow);
            text(at, chip.text, font, Qt::white);
        } else {
            QColor unlit = Qt::white;
            // This alpha multiplies with the text opacity set above: 0.78 at a text opacity of 0.5
            // shows as 0.39.
            unlit.setAlphaF(float(kUnlitWordAlpha));
            text(at, chip.text, font, unlit);
        }
    }

    void bandTile(const RollDisplayItem& tile)
    {
        const QColor teal = QColor::fromRgba(TimelineColors::kAlternativeMain);
        if (tile.showsArrow) {
            // Centres the arrow in its cell. The tile below starts after that cell even when no
            // arrow is shown, so its place does not depend on the arrow.
            const QRectF icon(tile.rect.left() + (SectionTileBuilder::kBandArrowCell - kBandArrowSize) / 2,
                              tile.rect.center().y() - kBandArrowSize / 2, kBandArrowSize, kBandArrowSize);
            PaintedIcons::eastArrow(_painter, icon, tile.highlighted ? glowBorderColor(teal) : teal);
        }
        ActionableClipTile clipTile;
        clipTile.clipId = tile.clipId;
        clipTile.title = tile.text;
        clipTile.subtitle = tile.subText;
        clipTile.size = tile.rect.height();
        clipTile.accent = teal;
        clipTile.tempo = tile.tempo;
        clipTile.highlighted = tile.highlighted;
        paintActionableClipTile(_painter, tile.rect.adjusted(SectionTileBuilder::kBandArrowCell, 0, 0, 0), clipTile, artOf(tile.clipId));
    }

    // The position is the top left corner of the text, not its baseline. The painter gets the same
    // font the cached text was requested with, because Qt lays a static text out again when the
    // fonts differ.
    void text(const QPointF& at, const QString& value, const QFont& font, const QColor& color)
    {
        _painter.setPen(color);
        _painter.setFont(font);
        _painter.drawStaticText(at, _texts.text(value, font));
    }

    QPainter& _painter;
    const RollFrame& _frame;
    StaticTextCache& _texts;
    double _dpr;
};

}  // namespace

namespace RollPainter {

// Takes no offset, playhead or exposed area, so scrolling and playback do not change what it
// draws.
void paintBackdrop(QPainter& painter, const RollDisplayList& list)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, list.width, list.height), QColor::fromRgba(Palette::kBackground));
    ItemPainter items(painter, RollFrame());
    for (const RollDisplayList::Row& row : list.rows)
        items.rowFrame(row.frame);
    painter.restore();
}

void paint(QPainter& painter, const RollDisplayList& list, const RollFrame& frame, const QRectF& exposed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ItemPainter items(painter, frame);
    // Moves the exposed edges into content coordinates, where the items lie: with an offset of
    // -500, an exposed stretch of 0 to 800 becomes 500 to 1300.
    const double left = exposed.left() - frame.offsetX;
    const double right = exposed.right() - frame.offsetX;
    for (const RollDisplayList::Row& row : list.rows) {
        if (!row.frame.rect.intersects(exposed))
            continue;
        painter.save();
        // Must come before the translate: the row's rect is in view coordinates, and a clip set
        // afterwards would slide along with the content.
        painter.setClipRect(row.frame.rect, Qt::IntersectClip);
        painter.translate(frame.offsetX, 0);
        for (const RollDisplayList::Layer& layer : row.layers) {
            const auto [from, to] = layer.visible(left, right);
            for (std::size_t i = from; i < to; ++i) {
                const RollDisplayItem& item = layer.items()[i];
                // The layer's range only narrows the search, so each item is still tested against
                // the exposed edges. Later layers paint over earlier ones.
                if (item.rect.right() >= left && item.rect.left() <= right)
                    items.item(item);
            }
        }
        painter.restore();
    }
    // Drawn once the rows' clips and shifts are undone, because its x is in view coordinates and
    // it crosses all rows. A frame without a position gets no line.
    if (frame.nowLineX) {
        const QRectF nowLine(*frame.nowLineX - kNowLineWidth / 2, 0, kNowLineWidth, list.height);
        BandedFill::fillRect(painter, nowLine, Qt::white);
    }
    painter.restore();
}

}  // namespace RollPainter

/*
 * Paints a song tile in layers: glow, tinted surface, art, text and finally the border. Art comes
 * from a pixmap cache and text from a separate layout that supplies positions, fonts and a scale,
 * so this code mostly places and orders the pieces. The painter's state is saved around the whole
 * tile and again around the clipped content, so the caller gets it back unchanged.
 */
#include "widgets/tiles/actionable_clip_tile.h"

#include "constants/lane_colors.h"
#include "constants/palette.h"
#include "services/album_art/clip_art.h"
#include "widgets/tiles/art_pixmaps.h"
#include "widgets/tiles/box_shadows.h"
#include "widgets/tiles/clip_tile_text_layout.h"
#include "widgets/tiles/painted_icons.h"
#include "widgets/tiles/static_text_cache.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kPlaceholderIcon = 20;
constexpr double kSideBySideGap = 6;
constexpr double kSideBySideEndGap = 4;
constexpr double kOverlaidInset = 2;
constexpr double kBoxRadius = 4;

void paintArt(QPainter& painter, const QRectF& box, const ClipArt& art)
{
    switch (art.state) {
    case ClipArt::State::Ready:
        // The left corners are rounded in the pixmap itself, because the tile's clip is a plain
        // rectangle and would let square art corners stick out past the rounded surface.
        painter.drawPixmap(box.topLeft(), ArtPixmaps::square(art.image, box.height(), true, painter.device()->devicePixelRatioF()));
        return;
    case ClipArt::State::None: {
        const QRectF icon(box.center().x() - kPlaceholderIcon / 2, box.center().y() - kPlaceholderIcon / 2,
                          kPlaceholderIcon, kPlaceholderIcon);
        PaintedIcons::musicNote(painter, icon, QColor::fromRgba(Palette::kSecondaryText));
        return;
    }
    case ClipArt::State::Loading:
    case ClipArt::State::Failed:
        return;  // an empty square of the same size
    }
}

void paintText(QPainter& painter, const QRectF& area, const ActionableClipTile& tile)
{
    const ClipTileTextLayout& layout =
        ClipTileTextLayout::of(tile.title, tile.subtitle, tile.tempoText(), tile.overlaid, area.size());
    painter.save();
    // The layout's coordinates are unscaled, so the move comes before the scaling: at scale 0.5 a
    // line at x = 10 lands 5 pixels right of the origin, while the origin itself is not scaled.
    painter.translate(area.topLeft() + layout.origin);
    painter.scale(layout.scale, layout.scale);
    if (!layout.boxes.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadedSurface(tile.accent, 0.25));
        // The boxes go down before the lines so that the text stays on top of them.
        for (const QRectF& box : layout.boxes)
            painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    }
    StaticTextCache& texts = StaticTextCache::shared();
    for (const ClipTileTextLayout::Line& line : layout.lines) {
        painter.setPen(line.color);
        painter.setFont(line.font);
        painter.drawStaticText(line.position, texts.text(line.text, line.font));
    }
    painter.restore();
}

}  // namespace

QString ActionableClipTile::tempoText() const
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative tempos.
    if (!tempo || !(*tempo > 0))
        return {};
    // Halves round away from zero, so 127.5 reads "128 BPM".
    return QString::number(std::lround(*tempo)) + QStringLiteral(" BPM");
}

void paintActionableClipTile(QPainter& painter, const QRectF& rect, const ActionableClipTile& tile, const ClipArt& art)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow reaches outside the tile, so it is painted before the clip is set, and before the
    // surface, which then covers what falls inside.
    if (tile.highlighted)
        paintBoxShadows(painter, rect, ActionableClipTile::kCornerRadius, accentGlow(tile.accent));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadedSurface(tile.accent, tile.highlighted ? 0.45 : 0.25));
    painter.drawRoundedRect(rect, ActionableClipTile::kCornerRadius, ActionableClipTile::kCornerRadius);

    painter.save();
    // Intersecting keeps any clip the caller has set, such as that of a scrolled area, instead of
    // replacing it.
    painter.setClipRect(rect, Qt::IntersectClip);
    const QRectF artBox(rect.topLeft(), QSizeF(tile.size, tile.size));
    paintArt(painter, artBox, art);
    QRectF textArea;
    if (tile.overlaid) {
        textArea = rect.adjusted(kOverlaidInset, 0, -kOverlaidInset, 0);
    } else {
        // For a tile 200 wide and 48 high, starting at 0, the text runs from 54 to 196. In a tile
        // too narrow for this the width becomes 0 and the text is skipped.
        const double left = rect.left() + tile.size + kSideBySideGap;
        textArea = QRectF(left, rect.top(), std::max(0.0, rect.right() - kSideBySideEndGap - left), rect.height());
    }
    if (textArea.width() > 0 && textArea.height() > 0)
        paintText(painter, textArea, tile);
    painter.restore();

    const double borderWidth = tile.highlighted ? 1.5 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tile.highlighted ? glowBorderColor(tile.accent) : shadedSurface(tile.accent, 0.5), borderWidth));
    // A stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside the tile: a 1.5 pixel border gives an inset of 0.75 and a radius of 7.25.
    const double inset = borderWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), ActionableClipTile::kCornerRadius - inset,
                            ActionableClipTile::kCornerRadius - inset);
    painter.restore();
}

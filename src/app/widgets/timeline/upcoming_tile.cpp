/*
 * Paints a coming song as a clip tile and then a small countdown badge in its top right corner.
 * The tile has to be painted first, as the badge lies over it. The badge takes its size from its
 * text and grows leftwards as the number gets longer, while its right edge stays in place.
 */
#include "widgets/timeline/upcoming_tile.h"

#include "constants/lane_colors.h"
#include "widgets/tiles/actionable_clip_tile.h"
#include "widgets/tiles/static_text_cache.h"
#include "widgets/tiles/ui_font.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kBadgeTextSize = 10;
constexpr int kBadgeWeight = 700;
constexpr double kBadgeMarginX = 3;
constexpr double kBadgeMarginY = 1;
constexpr double kBadgeInset = 3;  // clear of the tile's rounded corner and the window's edge
constexpr double kBadgeRadius = 4;

}  // namespace

QString UpcomingTile::badgeText() const
{
    return QStringLiteral("▵") + QString::number(downbeatsAway);
}

void paintUpcomingTile(QPainter& painter, const QRectF& rect, const UpcomingTile& tile, const ClipArt& art)
{
    ActionableClipTile clipTile;
    clipTile.clipId = tile.clipId;
    clipTile.title = tile.title;
    clipTile.subtitle = tile.artistLine;
    clipTile.size = rect.height();
    clipTile.accent = tile.accent;
    clipTile.overlaid = true;
    paintActionableClipTile(painter, rect, clipTile, art);

    const QFont font = uiFont(kBadgeTextSize, kBadgeWeight);
    const QString text = tile.badgeText();
    const QFontMetricsF metrics(font);
    // The margins count on both sides: a text 20 wide and 12 high gives a badge of 26 by 14.
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * kBadgeMarginX, metrics.height() + 2 * kBadgeMarginY);
    const QRectF badge(rect.right() - kBadgeInset - size.width(), rect.top() + kBadgeInset, size.width(), size.height());
    // The pen, brush, font and antialiasing set from here on are undone by the restore at the end,
    // so the caller's painter keeps its state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadedSurface(tile.accent, 0.7));
    painter.drawRoundedRect(badge, kBadgeRadius, kBadgeRadius);
    // The fill was drawn without a pen to avoid an outline, but text is drawn with the pen, so it
    // has to be set again.
    painter.setPen(Qt::white);
    painter.setFont(font);
    // Static text is placed by its top left corner, not its baseline, so the margins alone are
    // enough as an offset.
    painter.drawStaticText(badge.topLeft() + QPointF(kBadgeMarginX, kBadgeMarginY), StaticTextCache::shared().text(text, font));
    painter.restore();
}

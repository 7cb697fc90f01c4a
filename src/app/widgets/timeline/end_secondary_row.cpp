/*
 * Draws one alternative song as a tile and runs the host's action when it is tapped. setRow feeds
 * the song, the dimming and the action; paintEvent draws the first two through the kept picture,
 * and mouseReleaseEvent runs the third.
 */
#include "widgets/timeline/end_secondary_row.h"

#include "services/album_art/album_art_images.h"
#include "widgets/tiles/actionable_clip_tile.h"

#include <QMouseEvent>
#include <QPainter>

EndSecondaryRow::EndSecondaryRow(int index, AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
    , _art(art)
{
    setObjectName(QStringLiteral("end_main_secondary_%1").arg(index));
    if (art)
        connect(art, &AlbumArtImages::artChanged, this, [this] { _picture.redraw(); });
}

void EndSecondaryRow::setRow(const UpcomingTile& song, bool dimmed, std::function<void()> onTap)
{
    // Taken before the early return below: std::function cannot be compared, so a new action for
    // an unchanged song must still replace the old one.
    _onTap = std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(song.title);
    if (song == _song && dimmed == _dimmed)
        return;
    _song = song;
    _dimmed = dimmed;
    _picture.redraw();
}

void EndSecondaryRow::paintEvent(QPaintEvent*)
{
    _picture.paint([this](QPainter& picture) {
        picture.setOpacity(_dimmed ? kDimmedOpacity : 1.0);
        ActionableClipTile tile;
        tile.clipId = _song.clipId;
        tile.title = _song.title;
        tile.subtitle = _song.artistLine;
        tile.size = height();
        tile.accent = _song.accent;
        tile.overlaid = true;
        paintActionableClipTile(picture, rect(), tile, artOf(_art, _song.clipId));
    });
}

void EndSecondaryRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row is not a tap, so sliding off before letting go cancels it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !_onTap)
        return;
    // The tap may change the store, and the column then hands this row a new
    // action: run a copy, so the one running is not destroyed under it.
    const std::function<void()> held = _onTap;
    held();
}

/*
 * Draws one upcoming song tile centred between the cell's top and bottom. setTile stores the tile
 * and its height and requests a redraw, and paintEvent paints from those fields.
 */
#include "widgets/timeline/end_main_cell.h"

#include "services/album_art/album_art_images.h"

#include <QPainter>

EndMainCell::EndMainCell(AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
    , _art(art)
{
    setObjectName(QStringLiteral("end_main_cell"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (art)
        connect(art, &AlbumArtImages::artChanged, this, [this] { _picture.redraw(); });
}

void EndMainCell::setTile(std::optional<UpcomingTile> tile, double tileHeight)
{
    // An unchanged tile and height end here, so repeated calls cost no redraw.
    if (tile == _tile && tileHeight == _tileHeight)
        return;
    _tile = std::move(tile);
    _tileHeight = tileHeight;
    setAccessibleName(_tile ? _tile->title : QString());
    _picture.redraw();
}

void EndMainCell::paintEvent(QPaintEvent*)
{
    if (!_tile || _tileHeight <= 0)
        return;
    _picture.paint([this](QPainter& picture) {
        // A cell 60 high with a tile 40 high puts the tile's top at y = 10.
        paintUpcomingTile(picture, QRectF(0, (height() - _tileHeight) / 2, width(), _tileHeight), *_tile,
                          artOf(_art, _tile->clipId));
    });
}

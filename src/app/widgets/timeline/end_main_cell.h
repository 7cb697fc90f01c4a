#pragma once

#include "widgets/tiles/kept_picture.h"
#include "widgets/timeline/upcoming_tile.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AlbumArtImages;

// The end column's cell beside the main lane: the song of the next main
// change, centred in the cell. It takes no gestures.
class EndMainCell final : public QWidget {
    Q_OBJECT

public:
    EndMainCell(AlbumArtImages* art, QWidget* parent = nullptr);

    void setTile(std::optional<UpcomingTile> tile, double tileHeight);
    [[nodiscard]] const std::optional<UpcomingTile>& tile() const { return _tile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AlbumArtImages> _art;
    std::optional<UpcomingTile> _tile;
    double _tileHeight = 0;
    KeptPicture _picture{*this};
};

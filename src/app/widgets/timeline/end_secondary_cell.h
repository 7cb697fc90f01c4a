#pragma once

#include "widgets/timeline/upcoming_tile.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class AlbumArtImages;
class EndSecondaryRow;

// The end column's cell beside the band: up to three alternative main songs
// of the next main change, stacked from the top.
class EndSecondaryCell final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxRows = 3;

    EndSecondaryCell(AlbumArtImages* art, QWidget* parent = nullptr);

    // One tap handler per song, each possibly empty.
    void setRows(const QList<UpcomingTile>& songs, bool dimmed, double rowHeight,
                 const std::vector<std::function<void()>>& onTap);

private:
    std::vector<EndSecondaryRow*> _rows;
};

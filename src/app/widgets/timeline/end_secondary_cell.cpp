/*
 * Keeps a fixed pool of row widgets, made once and hidden, and fills them from the top on each
 * setRows call; rows without a song are hidden again.
 */
#include "widgets/timeline/end_secondary_cell.h"

#include "constants/lane_layout.h"
#include "widgets/timeline/end_secondary_row.h"

EndSecondaryCell::EndSecondaryCell(AlbumArtImages* art, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("end_secondary_cell"));
    for (int i = 0; i < kMaxRows; ++i) {
        _rows.push_back(new EndSecondaryRow(i, art, this));
        _rows.back()->hide();
    }
}

void EndSecondaryCell::setRows(const QList<UpcomingTile>& songs, bool dimmed, double rowHeight,
                               const std::vector<std::function<void()>>& onTap)
{
    for (int i = 0; i < kMaxRows; ++i) {
        EndSecondaryRow* row = _rows[std::size_t(i)];
        if (i >= songs.size() || rowHeight <= 0) {
            row->hide();
            continue;
        }
        // onTap is indexed unchecked, so it needs an entry for each shown song, even an empty one.
        row->setRow(songs[i], dimmed, onTap[std::size_t(i)]);
        // With rows 20 high and a gap of 4 the tops are 0, 24 and 48.
        row->setGeometry(QRectF(0, i * (rowHeight + LaneLayout::kTileGap), width(), rowHeight).toRect());
        row->show();
    }
}

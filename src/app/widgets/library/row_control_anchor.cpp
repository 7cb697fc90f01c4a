/*
 * Finds the clip among the rows in view, has the tile work out that row's geometry with the list's
 * font, and maps the matching control's rectangle from the viewport to the screen.
 */
#include "widgets/library/row_control_anchor.h"

#include "models/clip/query_clip_row.h"
#include "widgets/library/clip_row_tile.h"
#include "widgets/library/song_row_part.h"

#include <QAbstractItemView>

std::optional<QRect> rowControlAnchor(const QAbstractItemView& list, const ClipRowTile& tile, const QString& clipId, const QString& key)
{
    for (const int index : SongRowParts::rowsInView(list)) {
        const QModelIndex at = list.model()->index(index, 0);
        const QueryClipRow* row = songRowAt(at);
        if (!row || row->clipId != clipId)
            continue;
        const QRect rect = list.visualRect(at);
        const QList<RowControl> controls = tile.controlsOf(*row, index);
        const QList<QRect> rects = tile.geometry(rect, *row, list.font()).controls;
        // Controls and rectangles are paired by index, so the loop ends with the shorter list.
        for (qsizetype i = 0; i < controls.size() && i < rects.size(); ++i) {
            if (controls.at(i).key == key)
                return QRect(list.viewport()->mapToGlobal(rects.at(i).topLeft()), rects.at(i).size());
        }
        // The first row with this id settles the answer; later rows are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

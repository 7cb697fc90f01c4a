/*
 * Turns a query row into the drag payload; only the title goes through a placeholder step.
 */
#include "widgets/clip_drag/clip_drag_data.h"

#include "models/clip/clip_id.h"
#include "models/clip/query_clip_row.h"

ClipDragData ClipDragData::fromRow(const QueryClipRow& row)
{
    return ClipDragData{row.clipId, clipLabelOrPlaceholder(row.displayTitle(), row.clipId), row.displayArtist()};
}

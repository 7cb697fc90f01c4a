#include "widgets/library/row_control_anchor.h"

#include "models/clip/query_clip_row.h"
#include "widgets/library/clip_row_tile.h"

#include <QAbstractItemView>

std::optional<QRect> rowControlAnchor(const QAbstractItemView& list, const ClipRowTile& tile, const QString& clipId, const QString& key)
{
    const QAbstractItemModel* model = list.model();
    if (!model)
        return std::nullopt;
    const QRect viewport = list.viewport()->rect();
    const QModelIndex top = list.indexAt(viewport.topLeft());
    for (int index = top.isValid() ? top.row() : 0; index < model->rowCount(); ++index) {
        const QModelIndex at = model->index(index, 0);
        const QRect rect = list.visualRect(at);
        if (rect.top() > viewport.bottom())
            break;
        const QueryClipRow* row = songRowAt(at);
        if (!row || row->clipId != clipId)
            continue;
        const QList<RowControl> controls = tile.controlsOf(*row, index);
        const QList<QRect> rects = tile.geometry(rect, *row, list.font()).controls;
        for (qsizetype i = 0; i < controls.size() && i < rects.size(); ++i) {
            if (controls.at(i).key == key)
                return QRect(list.viewport()->mapToGlobal(rects.at(i).topLeft()), rects.at(i).size());
        }
        return std::nullopt;
    }
    return std::nullopt;
}

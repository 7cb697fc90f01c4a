/*
 * Turns a painted song row into plain data. `read()` finds the clip among the rows in view, asks
 * the list's delegate for the geometry and texts, and builds the parts with keys made of a prefix
 * and the clip id. Presses are callbacks that emit the delegate's own signals.
 */
#include "widgets/library/song_row_part.h"

#include "models/clip/query_clip_row.h"
#include "widgets/library/clip_row_tile.h"

#include <QAbstractItemView>
#include <QPointer>

namespace {

// The model row of `clipId` among the rows in view, or -1.
int rowInView(const QAbstractItemView& list, const QString& clipId)
{
    for (const int index : SongRowParts::rowsInView(list)) {
        const QueryClipRow* row = songRowAt(list.model()->index(index, 0));
        if (row && row->clipId == clipId)
            return index;
    }
    return -1;
}

}  // namespace

namespace SongRowParts {

QList<int> rowsInView(const QAbstractItemView& list)
{
    QList<int> rows;
    const QAbstractItemModel* model = list.model();
    if (!model)
        return rows;
    const QRect viewport = list.viewport()->rect();
    const QModelIndex top = list.indexAt(viewport.topLeft());
    // With no item at the viewport's corner the scan starts at row 0. It relies on rows lying top
    // to bottom, since it stops at the first one below the viewport. Partly visible rows count: in
    // a viewport 400 high, `bottom()` is 399, so a row starting at 399 is in and one at 400 is
    // out.
    for (int index = top.isValid() ? top.row() : 0; index < model->rowCount(); ++index) {
        if (list.visualRect(model->index(index, 0)).top() > viewport.bottom())
            break;
        rows.append(index);
    }
    return rows;
}

QStringList clipIdsInView(const QAbstractItemView& list)
{
    QStringList ids;
    for (const int index : rowsInView(list)) {
        if (const QueryClipRow* row = songRowAt(list.model()->index(index, 0)))
            ids.append(row->clipId);
    }
    return ids;
}

std::optional<SongRowReading> read(QAbstractItemView& list, const QString& clipId)
{
    auto* tile = qobject_cast<ClipRowTile*>(list.itemDelegate());
    const int index = rowInView(list, clipId);
    if (!tile || index < 0)
        return std::nullopt;
    // `rowInView` returns an index only where it found a row with this clip id, so `row` is used
    // below without a null check.
    const QueryClipRow* row = songRowAt(list.model()->index(index, 0));
    const QRect rect = list.visualRect(list.model()->index(index, 0));
    const ClipRowTile::Geometry geometry = tile->geometry(rect, *row, list.font());
    const ClipRowTile::Texts texts = ClipRowTile::textsOf(*row);

    SongRowReading reading;
    reading.key = kRowKey + clipId;
    QStringList said{texts.title};
    // Empty lines are skipped so the label has no stray commas: title "A", no artist and detail
    // "B" read "A, B".
    for (const QString& line : {texts.artist, texts.detail}) {
        if (!line.isEmpty())
            said.append(line);
    }
    reading.label = said.join(QStringLiteral(", "));
    reading.rect = rect;
    // A callback may outlive the delegate, so it holds a guarded pointer and does nothing once the
    // delegate is gone. The row number is fixed at reading time, so take a new reading for each
    // press, as the accessible classes do.
    const QPointer<ClipRowTile> guard(tile);
    reading.press = [guard, index, clipId] {
        if (!guard)
            return;
        // Select mode is checked when pressed, not when read, so an older reading still follows
        // the current mode.
        if (guard->selecting())
            emit guard->checkToggled(clipId);
        else
            emit guard->rowTapped(index);
    };

    // The checkbox and the readiness dot exclude each other. The dot is named by the tooltip shown
    // at its centre and has no press.
    if (tile->selecting()) {
        SongRowPart checkbox{kCheckboxKey + clipId, QAccessible::CheckBox, texts.title, {}, geometry.leading};
        checkbox.checked = tile->isChecked(clipId);
        checkbox.press = [guard, clipId] {
            if (guard)
                emit guard->checkToggled(clipId);
        };
        reading.parts.append(checkbox);
    } else {
        reading.parts.append({kReadinessDotKey + clipId, QAccessible::Indicator,
                              tile->tooltipAt(rect, *row, index, list.font(), geometry.dot.center()), {}, geometry.dot});
    }
    reading.parts.append({kArtKey + clipId, QAccessible::Graphic, texts.title, {}, geometry.art});
    if (!geometry.badge.isEmpty())
        reading.parts.append({kBadgeKey + clipId, QAccessible::StaticText, ClipRowTile::kBadgeText, ClipRowTile::kBadgeTooltip,
                              geometry.badge});
    // The detail line becomes a part of its own only while it stands for a gap; otherwise it is
    // heard just in the row's label.
    if (texts.detailIsGap && !texts.detail.isEmpty())
        reading.parts.append({kGettingReadyKey + clipId, QAccessible::StaticText, texts.detail, {}, geometry.detail});
    const QList<RowControl> controls = tile->controlsOf(*row, index);
    // Controls and rectangles are paired by position, and the shorter list decides: three controls
    // with two rectangles give two buttons.
    for (qsizetype i = 0; i < controls.size() && i < geometry.controls.size(); ++i) {
        const RowControl& control = controls.at(i);
        SongRowPart button{control.key + clipId, QAccessible::Button, control.tooltip, {}, geometry.controls.at(i), control.enabled};
        button.press = [guard, key = control.key, clipId, index] {
            if (guard)
                emit guard->controlPressed(key, clipId, index);
        };
        reading.parts.append(button);
    }
    return reading;
}

}  // namespace SongRowParts

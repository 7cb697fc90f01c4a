/*
 * Turns the mix's segments and the current view into rows of positioned items, one row for each
 * lane and then one for the band. `build` fixes the stretch of downbeats and the origin first,
 * because the rows place their items by them. A lane row brings its run halves up to date before
 * it reads the runs, then fills and seals its layers. The halves are the state that lasts from
 * build to build, so the order of builds affects which half a run ends up in. The band depends on
 * the playback position, and `pastChangesBetween` tells when a new position would make it look
 * different.
 */
#include "widgets/timeline/roll_display_list_builder.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "constants/lane_layout.h"
#include "constants/palette.h"
#include "constants/timeline_colors.h"
#include "models/mix/mix_segment_view.h"
#include "state/mix_store.h"
#include "utils/real_text.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "widgets/timeline/roll_build_inputs.h"
#include "widgets/timeline/section_tile_builder.h"
#include "widgets/timeline/segment_processing_chip.h"
#include "widgets/timeline/vocal_rect_builder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kActiveBorder = 2;
constexpr double kInactiveVocalOpacity = 0.4;
constexpr double kInactiveTileOpacity = 0.8;
constexpr double kFadedBandOpacity = 0.2;
constexpr int kMaxBandRows = 3;

// Both ends count, so a span that only meets the edge of the window still becomes an item.
struct Window {
    double from;
    double to;

    [[nodiscard]] bool touches(double start, double end) const { return end >= from && start <= to; }
};

RollDisplayItem rowFrame(RollItemKind kind, const QString& key, const QRectF& rect)
{
    RollDisplayItem frame;
    frame.kind = kind;
    frame.key = key;
    frame.rect = rect;
    frame.fill = QColor::fromRgba(Palette::kSurface);
    return frame;
}

QString identityLine(const ClipDisplay& display)
{
    if (display.artistLine.isEmpty())
        return display.title;
    return display.artistLine + QStringLiteral(" — ") + display.title;
}

}  // namespace

// `_lanes` has one entry for each lane id, at the same index as in `LaneIds::kAll`; `halves` and
// `addLaneRow` both rely on that match.
RollDisplayListBuilder::RollDisplayListBuilder(const MixStore* store, std::function<bool(const QString&)> hasArtAddress)
    : _store(store)
    , _lookup(store)
    , _hasArtAddress(std::move(hasArtAddress))
    , _lanes(LaneIds::kAll.size())
{
}

RollDisplayList RollDisplayListBuilder::build(const RollBuildInputs& inputs)
{
    _lookup.forget();
    RollDisplayList list;
    list.width = inputs.width;
    list.height = inputs.height;
    list.pixelsPerDownbeat = inputs.pixelsPerDownbeat;
    list.builtFrom = inputs.windowLeft - kMarginDownbeats;
    list.builtTo = inputs.windowRight + kMarginDownbeats;
    // A whole downbeat at or before the left end, so no x inside the stretch is negative. With
    // windowLeft 10.5 the list starts at 6.5 and the origin is 6; at 200 pixels per downbeat the
    // stretch then begins at x 100.
    list.originDownbeat = std::floor(list.builtFrom);
    for (int lane = 0; lane < RollLaneGeometry::kLaneCount; ++lane)
        addLaneRow(list, inputs, lane);
    addBand(list, inputs);
    return list;
}

QHash<QString, QHash<QString, int>> RollDisplayListBuilder::halves() const
{
    QHash<QString, QHash<QString, int>> result;
    for (std::size_t lane = 0; lane < _lanes.size(); ++lane)
        result.insert(LaneIds::kAll[lane], _lanes[lane].halves());
    return result;
}

void RollDisplayListBuilder::updateHalves(VocalRunHalves& halves, const QList<MixSegmentView>& segments, int laneIndex)
{
    // The store's tables and chosen halves belong to the store's own segments. For another list
    // they would describe the wrong runs, so the table is worked out here and nothing is
    // published.
    if (!_store || !_store->segments().isSharedWith(segments)) {
        halves.update(_ownRunTables.tableFor(segments, laneIndex));
        return;
    }
    // Remembered to tell whether the update moved on to another table; with the same table there
    // is nothing new to publish.
    const VocalRunTable* held = halves.table();
    halves.update(_store->vocalRunTable(laneIndex), _store->chosenRunHalves(laneIndex));
    // What the row shows now is what the next list's halves carry over from.
    if (halves.table() != held)
        _store->shownRunHalves()->publish(laneIndex, halves.sharedTable(), halves.halvesByRun());
}

// Uses the same test as the band, where a section is past once its end is at or before the
// position. For an end at 16, going from 15.9 to 16 counts and going from 16 to 17 does not.
// Sorting the two positions first makes a jump backwards count the same way.
bool RollDisplayListBuilder::pastChangesBetween(const QList<MixSegmentView>& segments, double from, double to)
{
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    return std::any_of(segments.begin(), segments.end(), [low, high](const MixSegmentView& segment) {
        const double end = segment.startDownbeat + segment.downbeats;
        return !segment.secondaryMains.isEmpty() && low < end && end <= high;
    });
}

void RollDisplayListBuilder::addLaneRow(RollDisplayList& list, const RollBuildInputs& inputs, int laneIndex)
{
    VocalRunHalves& halves = _lanes[std::size_t(laneIndex)];
    // Has to come before the table is read, since the pointer is dereferenced right below and
    // `runs` stays a reference into it for the rest of the method.
    updateHalves(halves, inputs.segments, laneIndex);
    const VocalRunTable& runs = *halves.table();
    const QString& laneId = LaneIds::kAll[std::size_t(laneIndex)];
    const bool mainLane = laneId == LaneIds::kMain;
    const bool active = inputs.activeLaneId == laneId;
    const QColor color = laneColorFor(laneId);
    const RollLaneGeometry geometry(inputs.height);
    const double top = geometry.laneTop(laneIndex);
    const double p = inputs.pixelsPerDownbeat;
    const Window window{list.builtFrom, list.builtTo};

    RollDisplayList::Row row;
    row.frame = rowFrame(RollItemKind::LaneRow, QStringLiteral("lane_row_") + laneId,
                         QRectF(0, top, inputs.width, geometry.laneHeight()));
    row.frame.border = color;
    row.frame.borderWidth = active ? kActiveBorder : 0;
    row.layers.resize(3);  // section tiles, vocal runs, veil

    if (mainLane) {
        // In the main lane the tiles take the lower half and the vocal runs the upper one, so the
        // two never compete for a half there.
        SectionTilePlacement placement{list.originDownbeat, p, top + geometry.halfOffset(1), geometry.halfHeight(),
                                       active ? 1.0 : kInactiveTileOpacity};
        for (const MixSegmentView& segment : inputs.segments) {
            if (!window.touches(segment.startDownbeat, segment.startDownbeat + segment.downbeats))
                continue;
            RollDisplayItem tile = SectionTileBuilder::segmentTile(segment, placement, _lookup, _hasArtAddress);
            if (inputs.processing)
                tile.chip = segmentProcessingChip(segment, *inputs.processing, placement.height);
            row.layers[0].add(std::move(tile));
        }
    }

    // Edits are looked up by run key and by line key in the same map. A run key marks the whole
    // rectangle as pending, a line key only matters for dismissals and marks just that line's
    // span.
    const QMap<QString, VocalEditKind> pending = inputs.pendingEdits.value(laneId);
    const bool detailed = p >= kDetailedPixelsPerDownbeat;
    int visibleIndex = 0;
    // The key ends in the run's place among those in the window, which keeps two runs of the same
    // song and start apart. That place shifts with the window, so this key can't follow a run from
    // build to build; `runs.key(i)` is used for that.
    for (const qsizetype i : runs.runsTouching(window.from, window.to)) {
        VocalRun run;
        for (const VocalLineView* line : runs.run(i))
            run.append(*line);
        const VocalLineView shown = VocalRuns::shownLine(run);
        VocalRectInputs rect;
        rect.key = QStringLiteral("vl:") + shown.clipId + QLatin1Char('@') + realText(shown.startDownbeat)
                   + QLatin1Char('#') + QString::number(visibleIndex++);
        // Points at a local of this pass of the loop, so the rectangle has to be built before the
        // pass ends.
        rect.line = &shown;
        rect.laneColor = color;
        rect.top = top + geometry.halfOffset(mainLane ? 0 : halves.half(i));
        rect.height = geometry.halfHeight();
        rect.opacity = active ? 1.0 : kInactiveVocalOpacity;
        rect.lightsWithPlayhead = active;
        if (const auto edit = pending.constFind(runs.key(i)); edit != pending.constEnd())
            rect.pending = *edit;
        for (const VocalLineView& line : run) {
            const std::optional<QString> lineKey = VocalRuns::vocalLineKey(line);
            const auto edit = lineKey ? pending.constFind(*lineKey) : pending.constEnd();
            if (edit != pending.constEnd() && *edit == VocalEditKind::dismiss)
                rect.dismissedSpans.append({line.startDownbeat, line.endDownbeat});
        }
        // Starts at 8, 4 and 6 leave 6 and 8: the earliest is the edge of the run itself and not a
        // boundary inside it. A single line has no inner boundary.
        if (run.size() >= 2) {
            for (const VocalLineView& line : run)
                rect.innerLineStarts.append(line.startDownbeat);
            std::sort(rect.innerLineStarts.begin(), rect.innerLineStarts.end());
            rect.innerLineStarts.removeFirst();
        }
        rect.originDownbeat = list.originDownbeat;
        rect.pixelsPerDownbeat = p;
        rect.detailed = detailed;
        rect.hasArt = _hasArtAddress(shown.clipId);
        if (!detailed)
            rect.identityText = identityLine(_lookup.display(shown.clipId));
        row.layers[1].add(VocalRectBuilder::build(rect));
    }

    if (inputs.switchPendingCompseg) {
        // With a switch pending at compseg 5 the main lane is veiled from compseg 5 on, the vocal
        // lanes from 6. The first segment in list order that reaches the threshold gives the
        // veil's left edge; if there is none, no veil is added.
        const qint64 threshold = *inputs.switchPendingCompseg + (mainLane ? 0 : 1);
        const auto replaced = std::find_if(inputs.segments.cbegin(), inputs.segments.cend(),
                                           [threshold](const MixSegmentView& s) { return s.compsegIndex >= threshold; });
        if (replaced != inputs.segments.cend()) {
            RollDisplayItem veil;
            veil.kind = RollItemKind::Veil;
            veil.key = QStringLiteral("veil_") + laneId;
            const double x = list.canvasX(replaced->startDownbeat);
            // Up to the far edge of whatever view this list can be translated to.
            const double far = std::max(list.canvasX(list.builtTo), x) + inputs.width;
            // With the list ending at x 4000 and a widget 1200 wide, the veil reaches to 5200, so
            // it has no visible right edge while the list is translated.
            veil.rect = QRectF(x, top, far - x, geometry.laneHeight());
            veil.fill = QColor::fromRgba(TimelineColors::kVeil);
            row.layers[2].add(std::move(veil));
        }
    }
    // After the last item is added, because sealing is what makes the layers searchable.
    for (RollDisplayList::Layer& layer : row.layers)
        layer.seal();
    list.rows.push_back(std::move(row));
}

void RollDisplayListBuilder::addBand(RollDisplayList& list, const RollBuildInputs& inputs)
{
    const RollLaneGeometry geometry(inputs.height);
    const double bandTop = geometry.bandTop() + LaneLayout::kTileGap;
    const double tileHeight = geometry.bandTileHeight();
    const Window window{list.builtFrom, list.builtTo};

    RollDisplayList::Row row;
    row.frame = rowFrame(RollItemKind::Band, QStringLiteral("secondary_main_lane"),
                         QRectF(0, bandTop, inputs.width, geometry.laneHeight()));
    row.layers.resize(1);
    for (const MixSegmentView& segment : inputs.segments) {
        const double end = segment.startDownbeat + segment.downbeats;
        if (segment.secondaryMains.isEmpty() || !window.touches(segment.startDownbeat, end))
            continue;
        // A section ending exactly at the current downbeat is already past. Past and dimmed tiles
        // fade alike, and either state also takes away the highlight.
        const bool past = end <= inputs.currentDownbeat;
        const bool dimmed = inputs.switchPendingCompseg && segment.compsegIndex >= *inputs.switchPendingCompseg;
        const bool highlighted = segment.isTransitionFriendly() && !past && !dimmed;
        // Alternatives beyond the third get no tile. Those shown keep their index in
        // `secondaryMains`, which is also passed on to the tile.
        const int rows = int(std::min<qsizetype>(kMaxBandRows, segment.secondaryMains.size()));
        for (int j = 0; j < rows; ++j) {
            // Tiles are stacked downwards with a gap between them: at a height of 30 and a gap of
            // 4 they start 0, 34 and 68 pixels below the band's top.
            const SectionTilePlacement placement{list.originDownbeat, inputs.pixelsPerDownbeat,
                                                 bandTop + j * (tileHeight + LaneLayout::kTileGap), tileHeight,
                                                 past || dimmed ? kFadedBandOpacity : 1.0};
            row.layers[0].add(SectionTileBuilder::bandTile(segment, segment.secondaryMains[j], j, placement, highlighted, _lookup));
        }
    }
    row.layers[0].seal();
    list.rows.push_back(std::move(row));
}

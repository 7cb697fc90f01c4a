/*
 * Shows which segments come next beyond the visible end of the timeline, in a column of four
 * stacked cells. Changes of content, viewport, playhead, size, width or actions all lead to
 * refresh(), which asks the offscreen index for the next section and main segment and hands tiles
 * to the cells. The index belongs to one particular segment list and the lookup remembers names,
 * so both are renewed when the content changes. The lane height, taken from the column's own
 * height, sets the size of cells and tiles.
 */
#include "widgets/timeline/end_column.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "constants/lane_layout.h"
#include "constants/timeline_colors.h"
#include "models/mix/mix_segment_view.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "utils/timeline/offscreen_selection.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "utils/timeline/vocal_runs.h"
#include "widgets/timeline/end_main_cell.h"
#include "widgets/timeline/end_secondary_cell.h"
#include "widgets/timeline/end_section_cell.h"
#include "widgets/timeline/upcoming_tile.h"

#include <array>
#include <cmath>

namespace {

// The tile height of the section and main cells: two band rows and the gap between them.
double upcomingTileHeight(double laneHeight)
{
    return secondaryTileHeight(laneHeight) * 2 + LaneLayout::kTileGap;
}

}  // namespace

EndColumn::EndColumn(const MixStore& store, const RollViewportStore& viewport, const PublishedValue<double>& playhead,
                     AlbumArtImages* art, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _viewport(viewport)
    , _playhead(playhead)
    , _lookup(&store)
    , _index(store.offscreenIndex())
    , _lineCell(new QWidget(this))
    , _sectionCell(new EndSectionCell(art, clock, this))
    , _mainCell(new EndMainCell(art, this))
    , _secondaryCell(new EndSecondaryCell(art, this))
{
    setObjectName(QStringLiteral("end_column"));
    _lineCell->setObjectName(QStringLiteral("end_line_cell"));
    connect(&_store, &MixStore::contentChanged, this, [this] {
        // Both must be renewed before refresh(), which reads names from the one and positions from
        // the other.
        _lookup.forget();
        _index = _store.offscreenIndex();
        refresh();
    });
    connect(&_viewport, &RollViewportStore::changed, this, &EndColumn::refresh);
    connect(&_playhead, &ChangeNotifier::changed, this, &EndColumn::refresh);
    // Fills the cells before the first signal arrives; the actions are still empty and follow with
    // setActions().
    refresh();
}

EndColumn::~EndColumn() = default;

void EndColumn::setActions(EndColumnActions actions)
{
    _actions = std::move(actions);
    // The cells receive the actions only through refresh(), so new ones need it to take effect.
    refresh();
}

void EndColumn::setTimelineWidth(double width)
{
    // This is the width that turns the viewport into a range of downbeats, separate from the
    // column's own width.
    _timelineWidth = width;
    refresh();
}

double EndColumn::laneHeight() const
{
    return RollLaneGeometry(height()).laneHeight();
}

void EndColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    refresh();
}

void EndColumn::place()
{
    const RollLaneGeometry geometry(height());
    const double side = geometry.laneHeight();
    // The order here is the lane order, since the index is passed to laneTop(). Each cell is a
    // square with the lane height as its side.
    const std::array<QWidget*, 4> cells{_lineCell, _sectionCell, _mainCell, _secondaryCell};
    for (std::size_t row = 0; row < cells.size(); ++row)
        cells[row]->setGeometry(QRectF(0, geometry.laneTop(int(row)), side, side).toRect());
}

UpcomingTile EndColumn::upcoming(const QString& clipId, const QColor& accent, double startDownbeat, double now)
{
    const ClipDisplay& display = _lookup.display(clipId);
    // Rounding up keeps the count at 1 until the start is reached: with a start at 64, a playhead
    // at 60.2 gives 4 and one at 63.9 gives 1.
    return {clipId, display.title, display.artistLine, accent, int(std::ceil(startDownbeat - now))};
}

void EndColumn::setTutorial(TutorialController* tutorial)
{
    _sectionCell->setTutorial(tutorial);
}

void EndColumn::refresh()
{
    const QList<MixSegmentView>& segments = _store.segments();
    // A reset empties the list before its content signal reaches this column,
    // and the index of the list before would point past the end of this one.
    if (!_index.isOf(segments))
        _index = _store.offscreenIndex();
    const RollViewport& view = _viewport.view();
    const double now = _playhead.value();
    const double h = laneHeight();
    const double left = view.leftDownbeat(now, _timelineWidth);
    // With lanes 80 high and 20 pixels per downbeat the column hides 4 downbeats, so a right edge
    // at 100 makes the search end at 96.
    const double right = left + view.visibleSpan(_timelineWidth);
    // The column covers the window's right end: look beyond what it leaves visible.
    const double searchEnd = right - h / view.pixelsPerDownbeat();
    // The section target carries its own clip and start, while the main target is a position in
    // `segments` and means nothing with another list.
    const OffscreenIndex::Choice& next = _index.select(now, left, searchEnd);
    _sectionTarget = next.section;
    _mainTarget = next.main;
    const double tileHeight = upcomingTileHeight(h);

    UpcomingTile section;
    bool advancing = false;
    if (_sectionTarget) {
        section = upcoming(_sectionTarget->clipId, laneColorFor(LaneIds::kSection), _sectionTarget->startDownbeat, now);
        // The key must be built from the same clip, segment reference and start as the one in the
        // pending edits, or the edit isn't found. A pending edit of another kind leaves
        // `advancing` false.
        const QString runKey =
            VocalRuns::vocalRunKeyFor(_sectionTarget->clipId, _sectionTarget->segrefId, _sectionTarget->startDownbeat);
        const QMap<QString, VocalEditKind> pending = _store.pendingVocalEditsForLane(LaneIds::kSection);
        const auto edit = pending.constFind(runKey);
        advancing = edit != pending.constEnd() && *edit == VocalEditKind::advance;
    }
    // Runs without a target as well, so the cell also learns that there is none.
    _sectionCell->setTarget(_sectionTarget, section, advancing, tileHeight, _actions);

    std::optional<UpcomingTile> main;
    QList<UpcomingTile> alternatives;
    std::vector<std::function<void()>> onTap;
    bool dimmed = false;
    if (_mainTarget) {
        const MixSegmentView& segment = segments[*_mainTarget];
        main = upcoming(OffscreenSelection::nextMainClipOf(segment), laneColorFor(LaneIds::kMain),
                        segment.startDownbeat, now);
        const std::optional<qint64> pending = _store.switchPendingCompseg();
        // A switch pending at index 5 dims the alternatives of segments 5 and later, but not those
        // of 4.
        dimmed = pending && segment.compsegIndex >= *pending;
        for (const SecondaryMainView& alternative : segment.secondaryMains) {
            if (alternatives.size() == EndSecondaryCell::kMaxRows)
                break;
            alternatives.append(upcoming(alternative.toClipId, QColor::fromRgba(TimelineColors::kAlternativeMain),
                                         segment.startDownbeat, now));
            // `onTap` grows in step with `alternatives`, so an empty function is added when there
            // is no action; skipping it would pair later rows with the wrong handler. The handler
            // holds copies of the action and both indices and so doesn't depend on the segment
            // list living on.
            const auto tap = _actions.secondaryTap;
            onTap.push_back(tap ? std::function<void()>([tap, compseg = segment.compsegIndex,
                                                         index = alternative.originalIndex] { tap(compseg, index); })
                                : std::function<void()>());
        }
    }
    // With no main target these calls pass an empty tile and no rows, which replaces what an
    // earlier refresh had set.
    _mainCell->setTile(main, tileHeight);
    _secondaryCell->setRows(alternatives, dimmed, secondaryTileHeight(h), onTap);
}

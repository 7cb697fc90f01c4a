#pragma once

#include "utils/timeline/roll_band_hit.h"
#include "utils/timeline/roll_lane_hit.h"

#include <QList>

#include <optional>

class RollViewport;
struct MixSegmentView;

// How the timeline's height is shared: three lane rows ("line", "section",
// "main") of equal height h with 4 px between them, then the band of
// alternative main songs in three rows; each vocal lane splits into an upper
// and a lower half. The same numbers place the painting and answer hit tests.
class RollLaneGeometry final {
public:
    static constexpr int kLaneCount = 3;
    static constexpr int kBandRows = 3;
    // A segment's band tiles start this far right of the segment's start (the arrow's cell).
    static constexpr double kBandArrowWidth = 28;
    static constexpr double kBandTileWidth = 300;

    explicit RollLaneGeometry(double height);

    [[nodiscard]] double height() const { return _height; }
    [[nodiscard]] double laneHeight() const { return _laneHeight; }
    [[nodiscard]] double laneTop(int laneIndex) const;
    [[nodiscard]] double bandTop() const;
    [[nodiscard]] double bandTileHeight() const;
    [[nodiscard]] double bandRowTop(int row) const;
    [[nodiscard]] double halfHeight() const;
    // Offset of a half's top from its lane row's top.
    [[nodiscard]] double halfOffset(int half) const;

    [[nodiscard]] RollLaneHit hitTest(double y) const;
    // The alternative under (x, y) in the band: the first segment in list
    // order that offers alternatives, ends after the playhead and holds x in
    // its tile column; none when that segment has no alternative in the row.
    [[nodiscard]] std::optional<RollBandHit> bandTileAt(const QList<MixSegmentView>& segments, double x, double y,
                                                        const RollViewport& view, double playhead, double width) const;

private:
    double _height;
    double _laneHeight;
};

// The first segment in list order with start ≤ downbeat < start + length.
[[nodiscard]] std::optional<qsizetype> mainSegmentAt(const QList<MixSegmentView>& segments, double downbeat);

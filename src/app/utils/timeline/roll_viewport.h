#pragma once

// Which stretch of the mix the timeline shows and at what scale. Mix time is
// counted in downbeats; `width` is the timeline's width in logical pixels and
// `playhead` the downbeat the caller draws the playhead at. Every operation
// returns a new value; every view they produce has `follow` false, except
// the last frame of the glide, which is the follow view itself.
class RollViewport final {
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4;
    static constexpr double kPixelsPerDownbeatAtZoom1 = 200;
    // Where the playhead stands in a following view, as a share of the width.
    static constexpr double kFollowPlayheadShare = 0.1;

    // The follow view: zoom 1, following the playhead.
    RollViewport() = default;
    RollViewport(double zoom, bool follow, double left);
    [[nodiscard]] static RollViewport followView() { return {}; }

    [[nodiscard]] double zoom() const { return _zoom; }
    [[nodiscard]] bool follow() const { return _follow; }
    // The left edge of a view that does not follow; ignored while following.
    [[nodiscard]] double left() const { return _left; }
    [[nodiscard]] double pixelsPerDownbeat() const { return _zoom * kPixelsPerDownbeatAtZoom1; }
    // Following at zoom 1 exactly; every other view is a manual view.
    [[nodiscard]] bool isFollowMode() const { return _follow && _zoom == 1; }
    [[nodiscard]] double visibleSpan(double width) const { return width / pixelsPerDownbeat(); }

    [[nodiscard]] double leftDownbeat(double playhead, double width) const;
    [[nodiscard]] double xOf(double downbeat, double playhead, double width) const;
    [[nodiscard]] double downbeatAtX(double x, double playhead, double width) const;
    // Scaled about `x` (the downbeat under it stays there); the zoom is held to 0.25 … 4.
    [[nodiscard]] RollViewport zoomedAt(double x, double playhead, double width, double requestedZoom) const;
    // Moved by `dx` pixels (positive shows earlier downbeats), kept between 10 %
    // of the width before downbeat 0 and the mix end at 90 % of the width.
    [[nodiscard]] RollViewport draggedBy(double dx, double mixEnd, double playhead, double width) const;
    // The stretch at 90 % of the width with 5 % margins, unless the zoom limits cut in.
    // Raises `ArgumentError` when `end` is not after `start`.
    [[nodiscard]] RollViewport fittedTo(double start, double end, double width) const;
    // One frame of the glide from (`startLeft`, `startZoom`) to the follow view
    // at progress `t` (already eased); t ≥ 1 gives the follow view itself.
    [[nodiscard]] static RollViewport glideFrame(double startLeft, double startZoom, double playhead, double width, double t);

    bool operator==(const RollViewport&) const = default;

private:
    double _zoom = 1;
    bool _follow = true;
    double _left = 0;
};

#pragma once

#include <QPointer>

#include <memory>
#include <optional>

class FrameTicker;
class QScrollBar;

// Moves one scroll bar at a given speed, once per frame, by the time the
// frame ticker reports, so the speed does not depend on the frame rate.
class EdgeAutoScroller final {
public:
    EdgeAutoScroller(QScrollBar* bar, std::unique_ptr<FrameTicker> ticker);
    ~EdgeAutoScroller();

    // Scrolls at `speed` px/s; none or zero stops.
    void drive(std::optional<double> speed);
    void stop();

private:
    void tick(qint64 elapsedUs);

    QPointer<QScrollBar> _bar;
    std::unique_ptr<FrameTicker> _ticker;
    double _velocity = 0;
    qint64 _lastElapsedUs = 0;
    double _position = 0;  // kept fractional so slow speeds still move
};

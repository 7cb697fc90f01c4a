#pragma once

#include <QRectF>

#include <optional>

// Something on screen that a tip can point at. The controller tells sources
// apart by their address.
class TutorialRectSource {
public:
    virtual ~TutorialRectSource() = default;

    // Its rectangle in window coordinates, or none while it has none.
    [[nodiscard]] virtual std::optional<QRectF> resolveRect() const = 0;
};

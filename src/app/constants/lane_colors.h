#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>

// A soft shadow around a timeline element.
struct BoxShadow {
    QColor color;
    double blurRadius = 0;
    double spreadRadius = 0;
    QPointF offset;

    bool operator==(const BoxShadow&) const = default;
};

// The lane's colour; raises `ArgumentError` for any other text.
[[nodiscard]] QColor laneColorFor(const QString& laneId);
// Two glows: 0.75 opacity blur 7 spread 0.5, then 0.45 opacity blur 20 spread 2.5.
[[nodiscard]] std::array<BoxShadow, 2> accentGlow(const QColor& color);
// The colour moved 35% of the way to opaque white.
[[nodiscard]] QColor glowBorderColor(const QColor& color);
// The colour at `opacity` over the surface colour, as an opaque colour.
[[nodiscard]] QColor shadedSurface(const QColor& color, double opacity);

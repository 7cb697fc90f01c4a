#pragma once

#include "constants/lane_colors.h"

#include <QRectF>

#include <array>

class QPainter;

// Soft shadows around a rounded rectangle. The shadow of a small square is
// drawn once (as widening rings of falling opacity, close to a blur) and
// kept; any rectangle's shadow is then pieced together from its corners and
// stretched edges, so a frame only copies pixels around the rectangle.
void paintBoxShadows(QPainter& painter, const QRectF& rect, double radius, const std::array<BoxShadow, 2>& shadows);

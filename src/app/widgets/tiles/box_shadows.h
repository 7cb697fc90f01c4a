#pragma once

#include "constants/lane_colors.h"

#include <QRectF>

#include <array>

class QPainter;

// Soft shadows around a rounded rectangle, drawn as a few widening rings of
// falling opacity: close to a blur and cheap enough for every frame.
void paintBoxShadows(QPainter& painter, const QRectF& rect, double radius, const std::array<BoxShadow, 2>& shadows);

#include "widgets/tiles/box_shadows.h"

#include <QPainter>

namespace {

constexpr int kRings = 4;

}  // namespace

void paintBoxShadows(QPainter& painter, const QRectF& rect, double radius, const std::array<BoxShadow, 2>& shadows)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const BoxShadow& shadow : shadows) {
        for (int ring = 0; ring < kRings; ++ring) {
            // Rings from the spread outwards, each fainter than the last.
            const double reach = shadow.spreadRadius + shadow.blurRadius * (ring + 0.5) / kRings;
            QColor color = shadow.color;
            color.setAlphaF(float(shadow.color.alphaF() * (kRings - ring) / (kRings * 2.0)));
            painter.setPen(QPen(color, shadow.blurRadius / kRings));
            const QRectF ringRect = rect.adjusted(-reach, -reach, reach, reach).translated(shadow.offset);
            painter.drawRoundedRect(ringRect, radius + reach, radius + reach);
        }
    }
    painter.restore();
}

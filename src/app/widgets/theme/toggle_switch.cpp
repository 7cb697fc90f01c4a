/*
 * Paints a check box as a sliding switch while the base class keeps the state, keyboard and
 * signals. Painting reads the checked, enabled and focus states afresh each time and derives all
 * positions from the widget's centre, so nothing about the look is stored.
 */
#include "widgets/theme/toggle_switch.h"

#include "widgets/theme/theme_roles.h"

#include <QPainter>

#include <algorithm>

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QCheckBox(parent)
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    // The base class accepts clicks only where the style puts its indicator and label, which are
    // not drawn here.
    return rect().contains(position);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    constexpr qreal kOffThumb = 0xBD / 255.0;  // a light grey thumb when off
    constexpr qreal kOffTrackAlpha = 0.3;
    constexpr qreal kOnTrackAlpha = 0.5;
    constexpr qreal kDisabledOpacity = 0.38;
    constexpr qreal kFocusHaloAlpha = 0.16;
    constexpr qreal kFocusHaloGrowth = 8;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const bool on = isChecked();
    const QColor accent = ThemeRoles::accentOnDark();
    // QRectF gives the true centre (22, 14); the integer QRect would round it to (21, 13).
    const QPointF centre = QRectF(rect()).center();

    QColor track = on ? accent : QColor(Qt::white);
    track.setAlphaF(float(on ? kOnTrackAlpha : kOffTrackAlpha));
    const QRectF trackRect(centre.x() - kTrackWidth / 2, centre.y() - kTrackHeight / 2, kTrackWidth, kTrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(trackRect, kTrackHeight / 2, kTrackHeight / 2);

    const qreal radius = kThumbDiameter / 2;
    // The thumb overhangs the track by 2 pixels: with the track from 4 to 40 its centre is at 32
    // when on and 12 when off.
    const QPointF thumb(on ? trackRect.right() - radius + 2 : trackRect.left() + radius - 2, centre.y());
    const QColor thumbColor = on ? accent : QColor::fromRgbF(float(kOffThumb), float(kOffThumb), float(kOffThumb));
    if (hasFocus()) {
        QColor halo = thumbColor;
        halo.setAlphaF(float(kFocusHaloAlpha));
        painter.setBrush(halo);
        // The halo is capped at half the height, here min(10 + 4, 14) = 14, so it is not cut off
        // above or below.
        const qreal haloRadius = std::min(radius + kFocusHaloGrowth / 2, height() / 2.0);
        painter.drawEllipse(thumb, haloRadius, haloRadius);
    }
    painter.setBrush(QColor::fromRgba(0x66000000));
    painter.drawEllipse(thumb + QPointF(0, 1), radius, radius);
    painter.setBrush(thumbColor);
    painter.drawEllipse(thumb, radius, radius);
}

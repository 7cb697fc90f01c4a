/*
 * Recognises clicks by remembering the key of the pressed part and comparing it with the key under
 * the release. Events should pass through pointerOf() first, because take() treats everything but
 * a press as a release.
 */
#include "widgets/tiles/painted_part_click.h"

#include <QMouseEvent>

std::optional<QPoint> PaintedPartClick::pointerOf(const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return std::nullopt;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return std::nullopt;
    return mouse->position().toPoint();
}

bool PaintedPartClick::take(const QEvent* event, const std::optional<QString>& hitKey)
{
    if (event->type() == QEvent::MouseButtonPress) {
        _pressedKey = hitKey.value_or(QString());
        return hitKey.has_value();
    }
    const bool clicked = hitKey && *hitKey == _pressedKey;
    // A release elsewhere forgets the press too.
    _pressedKey.clear();
    return clicked;
}

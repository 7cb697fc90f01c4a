#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <optional>

namespace TestSupport {

// Sends `widget` one mouse event of `type` at `local` as a person holding
// `button` makes it: held through a press or a move, let go on a release. The
// pointer is at `global`, by default `local` on the screen; a non-zero
// `timestamp` stamps the event.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                      std::optional<QPointF> global = std::nullopt, ulong timestamp = 0)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, global.value_or(widget->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    if (timestamp != 0)
        event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

}  // namespace TestSupport

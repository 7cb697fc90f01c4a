#pragma once

#include <QPoint>
#include <QString>

#include <optional>

class QEvent;

// A click on a part that a delegate paints on a list row: a left-button
// press and a release over the part with the same key.
class PaintedPartClick final {
public:
    // The pointer of a left-button press or release; none for any other event.
    [[nodiscard]] static std::optional<QPoint> pointerOf(const QEvent* event);

    // Feeds a press or release over the part keyed `hitKey` (none: no part
    // that takes clicks). True when the event is taken: a press on a part,
    // or the release that completes a click.
    bool take(const QEvent* event, const std::optional<QString>& hitKey);

private:
    QString _pressedKey;
};

#include "services/gestures/theme_gestures.h"

#include "services/engine_link/gesture_tracker.h"

bool TrackedThemeGestures::setTheme(const QString& description, Outcome onOutcome)
{
    GestureTracker::OutcomeCallback callback = [onOutcome = std::move(onOutcome)](ActionAckOutcome outcome,
                                                                                  const std::optional<QString>&) {
        if (onOutcome)
            onOutcome(outcome);
    };
    return _tracker.requestSetTheme(description, std::move(callback));
}

bool TrackedThemeGestures::clearTheme()
{
    return _tracker.requestClearTheme();
}

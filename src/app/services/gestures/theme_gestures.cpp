/*
 * Forwards the theme gestures to the link's gesture tracker and passes back its answer on whether
 * the frame went out. The tracker is held by reference, so it must outlive the object that from()
 * builds.
 */
#include "services/gestures/theme_gestures.h"

#include "services/engine_link/gesture_tracker.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/provider_registry.h"

std::unique_ptr<ThemeGestures> TrackedThemeGestures::from(const ProviderRegistry& providers)
{
    WebSocketService* link = providers.find<WebSocketService>();
    if (!link)
        return nullptr;
    return std::make_unique<TrackedThemeGestures>(link->gestures());
}

bool TrackedThemeGestures::setTheme(const QString& description, Outcome onOutcome)
{
    // Drops the tracker's second argument, which the editor's callback does not take. An empty
    // callback is allowed, and the test is needed because calling an empty std::function throws.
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

#pragma once

#include "models/engine/action_ack_outcome.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GestureTracker;
class ProviderRegistry;

// How the theme editor sends its two gestures: each answers at once whether
// the frame went out; a set theme later reports one outcome to its callback.
class ThemeGestures {
public:
    using Outcome = std::function<void(ActionAckOutcome outcome)>;

    virtual ~ThemeGestures() = default;

    virtual bool setTheme(const QString& description, Outcome onOutcome) = 0;
    virtual bool clearTheme() = 0;
};

// The two gestures through the engine link's gesture tracker.
class TrackedThemeGestures final : public ThemeGestures {
public:
    explicit TrackedThemeGestures(GestureTracker& tracker) : _tracker(tracker) {}
    // Over the published engine link; none without one.
    [[nodiscard]] static std::unique_ptr<ThemeGestures> from(const ProviderRegistry& providers);

    bool setTheme(const QString& description, Outcome onOutcome) override;
    bool clearTheme() override;

private:
    GestureTracker& _tracker;
};

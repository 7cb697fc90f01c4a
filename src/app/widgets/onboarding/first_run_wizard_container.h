#pragma once

#include <functional>

class OnboardingContainer;
class ProviderRegistry;
class QWidget;

// The first run's form of the onboarding container, which the root gate
// shows while the engine says the library needs onboarding: it marks the
// first run complete before it leaves, and shows the summary of a scan the
// engine finished before the app started.
namespace FirstRunWizardContainer {

[[nodiscard]] OnboardingContainer* create(const ProviderRegistry& providers, std::function<void()> onDone,
                                          std::function<void()> onStartedMix, QWidget* parent = nullptr);

}  // namespace FirstRunWizardContainer

/*
 * Fills in the onboarding container's options for the first run and hands back the new container,
 * owned by the given parent if there is one.
 */
#include "widgets/onboarding/first_run_wizard_container.h"

#include "platform/preference_store.h"
#include "services/onboarding/first_run_flag.h"
#include "utils/provider_registry.h"
#include "widgets/onboarding/onboarding_container.h"

#include <QCoroTask>

namespace FirstRunWizardContainer {

OnboardingContainer* create(const ProviderRegistry& providers, std::function<void()> onDone,
                            std::function<void()> onStartedMix, QWidget* parent)
{
    OnboardingContainer::Options options;
    options.onDone = std::move(onDone);
    options.onStartedMix = std::move(onStartedMix);
    options.showSummary = true;
    // The preference store lives as long as the providers, which outlive every page.
    if (PreferenceStore* preferences = providers.find<PreferenceStore>())
        options.markFirstRun = [preferences] { return FirstRunFlag::markFirstRunComplete(*preferences); };
    // With no preference store registered, markFirstRun keeps its default from Options and no
    // completion flag is written through it.
    return new OnboardingContainer(OnboardingContainerServices::from(providers), std::move(options), parent);
}

}  // namespace FirstRunWizardContainer

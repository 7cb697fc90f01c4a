#pragma once

#include <memory>

class Clock;
class MethodChannel;
class PreferenceStore;
class ProviderRegistry;

// Makes the tips controller over the live mix, mix status and playlist
// stores and the link's health, publishes it, makes it the one that
// `recordTutorialGesture` reports to and starts loading what earlier runs
// left. Needs the engine link and its stores published first; without them
// it publishes nothing.
void publishTips(ProviderRegistry& providers, Clock& clock, std::shared_ptr<PreferenceStore> preferences,
                 const MethodChannel& launchChannel);

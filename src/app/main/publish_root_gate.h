#pragma once

#include "platform/channel_names.h"
#include "platform/method_channel.h"

#include <memory>

class Clock;
class PreferenceStore;
class ProviderRegistry;

// Builds the root gate over the engine link and stores already published,
// publishes it and starts it: it reads the launcher's values on
// `launchChannel` and the saved address, and dials it.
void publishRootGate(ProviderRegistry& providers, Clock& clock, std::shared_ptr<PreferenceStore> preferences,
                     MethodChannel launchChannel = MethodChannel(QString::fromLatin1(ChannelNames::kLaunch), nullptr));

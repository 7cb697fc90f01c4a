#pragma once

#include "platform/method_channel.h"

#include <QCoroFwd>
#include <QString>

#include <memory>
#include <optional>

class PreferenceStore;

// The engine address and join secret a launcher may hand over on the launch
// channel ("getLaunchHost", "getLaunchJoinSecret"): trimmed text, none when
// blank, when the channel has no handler or fails, or when the answer is no text.
QCoro::Task<std::optional<QString>> readLaunchHost(MethodChannel launchChannel);
QCoro::Task<std::optional<QString>> readLaunchJoinSecret(MethodChannel launchChannel);

// Saves the launch host, when there is one, as the engine address and
// answers it; answers none and saves nothing otherwise. A failed save reaches
// the caller.
QCoro::Task<std::optional<QString>> applyLaunchHostIfPresent(MethodChannel launchChannel,
                                                             std::shared_ptr<PreferenceStore> preferences);

#pragma once

#include "platform/method_channel.h"

#include <QCoroFwd>

#include <optional>

// The launcher's "synthetic_install" flag from the launch channel: true,
// false, or none when the channel gives no flag (a host without a handler
// for the channel gives none, silently).
QCoro::Task<std::optional<bool>> readLaunchSyntheticInstall(const MethodChannel& launchChannel);

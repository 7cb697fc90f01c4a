#pragma once

#include "platform/method_channel.h"

#include <QCoroFwd>

#include <optional>

// Whether the launcher asks for tips on or off ("getLaunchTipsEnabled" on
// the launch channel); none when the channel has no handler, fails or
// answers anything but a flag.
QCoro::Task<std::optional<bool>> readLaunchTipsEnabled(MethodChannel launchChannel);

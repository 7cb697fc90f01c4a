#pragma once

#include "models/engine/app_version.h"

#include <QString>

// The update line of the version nudge: the two versions with a leading "v";
// `hostUpdate` when the engine runs on another computer, whose update it is.
[[nodiscard]] QString versionNudgeLine(const AppVersion& current, bool hostUpdate, const AppVersion& latest);

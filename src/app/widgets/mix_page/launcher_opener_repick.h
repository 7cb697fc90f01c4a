#pragma once

#include "widgets/alternatives/opener_repick_hooks.h"

class ProviderRegistry;

// The timeline's opening-song re-pick carried out by the mix launcher: its
// reselect sheet, then its seeded rebuild.
[[nodiscard]] OpenerRepickHooks launcherOpenerRepick(const ProviderRegistry& providers);

#pragma once

class Clock;
class HostIdentity;
class ProviderRegistry;

// Builds the engine link, the stores it feeds (`MixStore`,
// `EngineEventLogStore`, `ReadinessStore`, `UpdateNudgeStore`,
// `MixStatusStore`, `QueuedDropsStore`, `MixOverviewStore`, `MixLibraryStore`,
// `EligiblePoolStore`, and the library state of `publishLibraryState`), the feeders that keep them and the router of the
// engine's pushed events, and publishes them: the link first, then the
// stores in their start-up order, then the feeders. The link dials nothing yet.
void publishEngineLink(ProviderRegistry& providers, Clock& clock, HostIdentity& hostIdentity);

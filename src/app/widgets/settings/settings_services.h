#pragma once

#include <QPointer>

class Clock;
class EngineSettingsRequests;
class GuestSessionStore;
class MixQualityFeed;
class MixStatusStore;
class MixStore;
class PreferenceStore;
class ProcessingPostureStore;
class ProviderRegistry;
class WorkerRequests;

// What the settings sections reach of the application. An absent store or
// request catalogue turns its feature off; the clock times the audio
// output's polls.
struct SettingsServices {
    QPointer<MixStore> mix;
    QPointer<GuestSessionStore> guestSession;
    EngineSettingsRequests* engineSettings = nullptr;
    QPointer<MixQualityFeed> mixQualityFeed;
    QPointer<MixStatusStore> mixStatus;
    WorkerRequests* workers = nullptr;
    QPointer<ProcessingPostureStore> posture;
    PreferenceStore* preferences = nullptr;
    Clock* clock = nullptr;

    // Everything from the registry, on the system clock.
    static SettingsServices from(const ProviderRegistry& providers);

    // This device hosts the engine connection (false without a live-mix store).
    [[nodiscard]] bool isHost() const;
    // The app counts as connected, for the failure sentences.
    [[nodiscard]] bool connected() const;
    [[nodiscard]] Clock& timeline() const;
};

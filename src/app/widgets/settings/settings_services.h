#pragma once

#include "platform/network_interfaces.h"

#include <QPointer>

class AccountStore;
class Clipboard;
class Clock;
class DeviceSigninBackend;
class GoogleSignInAdapter;
class PagePusher;
class PairedDevicesStore;
class SavedMixRequests;
class SetlistHostYourOwn;
class SupportServices;
class TutorialController;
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
// output's polls and dates the paired devices.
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
    QPointer<TutorialController> tips;
    QPointer<AccountStore> account;
    QPointer<PairedDevicesStore> pairedDevices;
    SupportServices* support = nullptr;
    SavedMixRequests* setlist = nullptr;
    SetlistHostYourOwn* hostYourOwn = nullptr;
    Clipboard* clipboard = nullptr;
    // Where the account gate opens as a page of its own.
    PagePusher* pages = nullptr;
    GoogleSignInAdapter* google = nullptr;
    DeviceSigninBackend* deviceSignin = nullptr;
    // This computer's interfaces, for the address guests connect to.
    NetworkInterfaces::Enumerate interfaces = &NetworkInterfaces::allAddresses;

    // Everything from the registry, on the system clock.
    static SettingsServices from(const ProviderRegistry& providers);

    // This device hosts the engine connection (false without a live-mix store).
    [[nodiscard]] bool isHost() const;
    // The app counts as connected, for the failure sentences.
    [[nodiscard]] bool connected() const;
    [[nodiscard]] Clock& timeline() const;
    [[nodiscard]] Clipboard& clipboardOrSystem() const;
};

/*
 * Gathers the stores, request catalogues and platform helpers that the settings widgets use into
 * one plain struct, so a section takes a single argument instead of the registry. from() fills a
 * snapshot by type lookup, and the small queries below it supply an answer when an entry is null.
 * Entries held by QPointer turn null once their object is destroyed; the raw pointers don't, so
 * those objects must outlive each copy of the struct.
 */
#include "widgets/settings/settings_services.h"

#include "models/engine/connection_class.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "services/accounts/device_signin_backend.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/support/support_services.h"
#include "services/workers/worker_requests.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "state/guests/paired_devices_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "tutorial/tutorial_controller.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/page_pusher.h"
#include "widgets/setlist/setlist_host_your_own.h"

SettingsServices SettingsServices::from(const ProviderRegistry& providers)
{
    // The clock isn't looked up here and stays null, which sends timeline() to the system clock;
    // interfaces likewise keeps its default enumerator.
    SettingsServices services;
    services.mix = providers.find<MixStore>();
    services.guestSession = providers.find<GuestSessionStore>();
    services.engineSettings = providers.find<EngineSettingsRequests>();
    services.mixQualityFeed = providers.find<MixQualityFeed>();
    services.mixStatus = providers.find<MixStatusStore>();
    services.workers = providers.find<WorkerRequests>();
    services.posture = providers.find<ProcessingPostureStore>();
    services.preferences = providers.find<PreferenceStore>();
    services.tips = providers.find<TutorialController>();
    services.account = providers.find<AccountStore>();
    services.pairedDevices = providers.find<PairedDevicesStore>();
    services.support = providers.find<SupportServices>();
    services.setlist = providers.find<SavedMixRequests>();
    services.hostYourOwn = providers.find<SetlistHostYourOwn>();
    services.clipboard = providers.find<Clipboard>();
    services.pages = providers.find<PagePusher>();
    services.google = providers.find<GoogleSignInAdapter>();
    services.deviceSignin = providers.find<DeviceSigninBackend>();
    return services;
}

bool SettingsServices::isHost() const
{
    // The null test comes first because the store may be absent or already destroyed.
    // AppShell::isHost() answers true in that case, so the two can't be swapped.
    return mix && mix->connectionClass() == ConnectionClass::host;
}

bool SettingsServices::connected() const
{
    return mix && mix->isConnected();
}

Clock& SettingsServices::timeline() const
{
    // Callers get a reference and need no null test; a clock set on the struct after from() takes
    // precedence.
    return clock ? *clock : Clock::system();
}

Clipboard& SettingsServices::clipboardOrSystem() const
{
    return clipboard ? *clipboard : Clipboard::system();
}

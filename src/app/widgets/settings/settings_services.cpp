#include "widgets/settings/settings_services.h"

#include "models/engine/connection_class.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/workers/worker_requests.h"
#include "state/guest_session_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

SettingsServices SettingsServices::from(const ProviderRegistry& providers)
{
    SettingsServices services;
    services.mix = providers.find<MixStore>();
    services.guestSession = providers.find<GuestSessionStore>();
    services.engineSettings = providers.find<EngineSettingsRequests>();
    services.mixQualityFeed = providers.find<MixQualityFeed>();
    services.mixStatus = providers.find<MixStatusStore>();
    services.workers = providers.find<WorkerRequests>();
    services.posture = providers.find<ProcessingPostureStore>();
    services.preferences = providers.find<PreferenceStore>();
    return services;
}

bool SettingsServices::isHost() const
{
    return mix && mix->connectionClass() == ConnectionClass::host;
}

bool SettingsServices::connected() const
{
    return mix && mix->isConnected();
}

Clock& SettingsServices::timeline() const
{
    return clock ? *clock : Clock::system();
}

#include "widgets/mix_banners/mix_banner_places.h"

#include "models/engine/engine_startup_status.h"

MixBannerPlaces MixBannerPlaces::of(const Inputs& inputs)
{
    MixBannerPlaces places;
    places.engineShown = inputs.connected
                         && (inputs.engineHealth == QStringLiteral("restarting")
                             || inputs.engineHealth == QStringLiteral("degraded") || inputs.audioOutputDegraded);
    places.capabilityShown = inputs.capabilities.reportsDegradation();
    places.workerShown = inputs.workerHealth == EngineStartupStatus::kDegradedHealth;
    const int engine = places.engineShown ? 1 : 0;
    const int capability = places.capabilityShown ? 1 : 0;
    const int worker = places.workerShown ? 1 : 0;
    places.capabilityTop = kFirstTop + kStep * engine;
    places.workerTop = kFirstTop + kStep * (engine + capability);
    places.mixLimitTop = kFirstTop + kStep * (engine + capability + worker);
    return places;
}

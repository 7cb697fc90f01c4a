/*
 * Bundles a test's own link, stores and clock into the services a launcher takes. The bundle holds
 * plain pointers, so those objects must outlive it, and library queries go over the same link.
 */
#pragma once

#include "services/engine_link/link_engine_request.h"
#include "services/mix/mix_launch_services.h"

class Clock;
class MixStatusStore;
class MixStore;
class PlaylistStore;
class WebSocketService;

// The launcher's services over a test's link and stores.
inline MixLaunchServices launchServices(WebSocketService& link, PlaylistStore& playlists, MixStatusStore& status, MixStore& mix,
                                        Clock& clock)
{
    MixLaunchServices services;
    services.link = &link;
    services.queries = LibraryQueries(linkEngineRequest(&link));
    services.playlists = &playlists;
    services.status = &status;
    services.mix = &mix;
    services.clock = &clock;
    return services;
}

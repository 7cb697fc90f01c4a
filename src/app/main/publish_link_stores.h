#pragma once

#include <memory>

class CatalogProcessingStore;
class Clock;
class EligiblePoolStore;
class EngineEventLogStore;
class LibraryFeed;
class LibraryStore;
class MixLibraryStore;
class MixOverviewStore;
class MixStatusPoller;
class MixStatusStore;
class MixStore;
class PlaylistStore;
class PreferenceStore;
class ProviderRegistry;
class QueryLibraryStore;
class QueuedDropsStore;
class ReadinessStore;
class RegenerateStore;
class RequestStore;
class TranscribeStore;
class UpdateNudgeStore;
class WebSocketService;

// The stores the engine link feeds, and the two services some of them are
// made over.
struct LinkStores {
    MixStore* mix = nullptr;
    RequestStore* requests = nullptr;
    PlaylistStore* playlists = nullptr;
    QueuedDropsStore* queuedDrops = nullptr;
    EngineEventLogStore* events = nullptr;
    LibraryStore* library = nullptr;
    QueryLibraryStore* queryLibrary = nullptr;
    RegenerateStore* regenerate = nullptr;
    TranscribeStore* transcribe = nullptr;
    CatalogProcessingStore* catalogProcessing = nullptr;
    ReadinessStore* readiness = nullptr;
    MixOverviewStore* overview = nullptr;
    MixLibraryStore* mixLibrary = nullptr;
    UpdateNudgeStore* updateNudge = nullptr;
    MixStatusStore* mixStatus = nullptr;
    EligiblePoolStore* eligiblePool = nullptr;
    LibraryFeed* libraryFeed = nullptr;
    MixStatusPoller* mixStatusPoller = nullptr;
};

// Makes and publishes the application-wide stores of the engine link in
// their start-up order, from the live mix store to the eligible pool, with
// the request catalogues, the library feed and the mix status poller that
// later stores are made over published just before them. Loads the saved
// library filters and starts restoring the playlist lanes' preference.
LinkStores publishLinkStores(ProviderRegistry& providers, WebSocketService& link, Clock& clock,
                             std::shared_ptr<PreferenceStore> preferences);

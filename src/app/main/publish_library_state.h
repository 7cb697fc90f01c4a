#pragma once

class CatalogProcessingStore;
class Clock;
class PlaylistStore;
class ProviderRegistry;
class WebSocketService;

// The library stores the link feeds, as published by `publishLibraryState`.
struct LibraryStateStores {
    PlaylistStore* playlists = nullptr;
    CatalogProcessingStore* catalogProcessing = nullptr;
};

// Builds and publishes the library state: the playlist and library request
// catalogues, `LibraryStore`, `PlaylistStore`, `CatalogProcessingStore`,
// `ProcessingPostureStore`, `TranscribeStore`, the `LibraryFeed`, and the
// album art (`AlbumArtService`, `AlbumArtImages`), which follows the address
// the link dials. The host-scoped stores are reset when that address changes.
LibraryStateStores publishLibraryState(ProviderRegistry& providers, WebSocketService& link, Clock& clock);

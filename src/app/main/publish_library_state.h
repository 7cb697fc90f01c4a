#pragma once

class ProviderRegistry;
class WebSocketService;
struct LinkStores;

// Publishes the album art (`AlbumArtService`, `AlbumArtImages`), which
// follows the address the link dials, and resets the host-scoped library
// state (catalogue processing, transcriptions, readiness) when that address
// changes.
void publishLibraryState(ProviderRegistry& providers, WebSocketService& link, const LinkStores& stores);

#pragma once

#include "services/library/library_queries.h"

#include <QPointer>

class AlbumArtImages;
class Clock;
class MixStatusStore;
class MixStore;
class PlaylistStore;
class ProcessingPostureStore;
class ProviderRegistry;
class WebSocketService;

// What starting or rebuilding a mix reaches: the engine link with its mix
// requests and the stores it reads or changes. Any of them may be absent;
// each step says what it does then.
struct MixLaunchServices {
    QPointer<WebSocketService> link{};
    LibraryQueries queries{};  // song queries through the link; empty without one
    QPointer<PlaylistStore> playlists{};
    QPointer<MixStatusStore> status{};  // none: no mix is known to run
    QPointer<MixStore> mix{};
    // The opening-song picker's song list.
    AlbumArtImages* art = nullptr;
    ProcessingPostureStore* posture = nullptr;
    Clock* clock = nullptr;

    [[nodiscard]] static MixLaunchServices from(const ProviderRegistry& providers);

    // Whether the application counts as connected now: the live mix store's
    // connection status, else the engine link's own.
    [[nodiscard]] bool connected() const;
};

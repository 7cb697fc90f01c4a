#pragma once

#include "library_state_responder.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/playlist_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <algorithm>

// The host's playlists on `engine_sim`, with "P" of the host's own.
class PlaylistFixture : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        responder.serve(sim);
        connectToSim();
        ASSERT_TRUE(TestSupport::run(store.createPlaylist(QStringLiteral("P"))));
    }

    // How often the engine was asked for the playlists' song counts.
    [[nodiscard]] long countRequests() const
    {
        const std::vector<std::string> names = receivedActionNames();
        return std::count(names.begin(), names.end(), std::string("get_playlist_clip_counts"));
    }

    LibraryStateResponder responder{20};
    PlaylistRequests requests{service};
    PlaylistStore store{&requests, [this] { return service.isConnected(); }, nullptr, clock};
};

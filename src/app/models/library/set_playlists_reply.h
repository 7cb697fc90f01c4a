#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What a lane's "success" set_playlists reply says: whether the engine
// applied the selection at once or started a pool rebuild, and the lane's
// new song count.
struct SetPlaylistsReply {
    std::optional<bool> applied;  // none: the engine did not say
    bool accepted = false;
    std::optional<QString> rebuildId;
    std::optional<qint64> clipCount;
    bool readmittedDuringLiveMix = false;

    // "applied", "accepted", "acs_readmitted_during_live_mix" (bools),
    // "rebuild_id" (string) and "clip_count" (integer) are all optional; a
    // present value of another type is an error naming it.
    static Expected<SetPlaylistsReply, DecodeError> fromJson(simdjson::dom::object reply);

    // The selection waits on a pool rebuild instead of applying now.
    [[nodiscard]] bool startsRebuild() const { return applied == false || (!applied && accepted); }

    bool operator==(const SetPlaylistsReply&) const = default;
};

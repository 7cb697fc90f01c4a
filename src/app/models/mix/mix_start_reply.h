#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A "success" reply to start_mix, rebuild_mix or rebuild_mix_with_seed.
struct MixStartReply {
    bool alreadyRunning = false;
    bool createdNewMix = false;
    std::optional<QString> previousName;  // the mix the new one replaced
    bool noVocalsAvailable = false;       // "warnings" holds "no_vocals_available"

    // "already_running", "created_new_mix" (bools), "previous_name" (string)
    // and "warnings" (a list of strings) are all optional; a present value of
    // another type is an error naming it ("warnings[1]").
    static Expected<MixStartReply, DecodeError> fromJson(simdjson::dom::object reply);

    bool operator==(const MixStartReply&) const = default;
};

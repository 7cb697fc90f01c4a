#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QStringList>

#include <optional>

// The engine's account of how a theme fill searched: how many songs it
// considered, left out, and ranked. A count it did not report is none.
struct ThemedFillDiagnostics {
    std::optional<qint64> candidateCount;
    std::optional<qint64> excludedNoTranscript;
    std::optional<qint64> excludedNonLyrical;
    std::optional<qint64> rankedCount;

    bool operator==(const ThemedFillDiagnostics&) const = default;
};

// A "success" add_themed_clips_to_user_playlist reply: the playlist's song
// ids after the fill (none when the engine did not send them), how many
// songs were added and asked for, and the search's diagnostics.
struct ThemedFill {
    std::optional<QStringList> playlistClipIds;
    qint64 added = 0;
    std::optional<qint64> requested;
    std::optional<ThemedFillDiagnostics> diagnostics;

    // Every member is optional ("added_count" absent reads as 0); a present
    // value of the wrong type, a song id that is no string included, is an
    // error naming it ("playlist.clip_ids[2]", "diagnostics.candidate_count").
    // The two counts are integers; a diagnostics count may be a real, cut to
    // its whole part.
    static Expected<ThemedFill, DecodeError> fromJson(simdjson::dom::object reply);

    bool operator==(const ThemedFill&) const = default;
};

#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// A pool_changed event: a lane's playlists moving through a pool rebuild
// ("rebuilding", "swapped", "admitted", "superseded", "failed") or changed
// at once (no phase).
struct PoolChange {
    std::optional<QString> collection;
    std::optional<QString> phase;
    std::optional<QString> rebuildId;
    std::optional<QStringList> playlistNames;
    std::optional<qint64> newCount;
    std::optional<bool> readmitPending;
    std::optional<qint64> readmitAdmitted;  // "readmit"."admitted"
    std::optional<QString> supersededBy;
    std::optional<QString> message;

    // Every member is optional; a present value of another type is an error
    // naming it ("readmit.admitted", "playlist_names[1]").
    static Expected<PoolChange, DecodeError> fromJson(simdjson::dom::object event);

    bool operator==(const PoolChange&) const = default;
};

#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// One `pool_changed` push: a collection's pool rebuild moved on. Keys of
// another type read as absent, as the pool has always read them; only a
// push that is no object fails.
struct PoolChange {
    QString collection;  // empty when absent
    std::optional<QString> phase;
    std::optional<QStringList> playlistNames;
    std::optional<qint64> newCount;  // a real is truncated toward zero
    std::optional<QString> rebuildId;

    static Expected<PoolChange, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const PoolChange&) const = default;
};

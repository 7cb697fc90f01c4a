#pragma once

#include "utils/json_dom_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of the saved-mix list.
struct SavedMix {
    QString name;         // requests about a saved mix name it by this
    QString displayName;  // `display_name` when non-empty, else `name`
    std::optional<QDateTime> updatedAt;
    QString theme;
    std::optional<qint64> compsegCount;  // only a JSON integer counts

    // None unless the value is an object with a non-empty `name`.
    static std::optional<SavedMix> fromJson(simdjson::dom::element json);
    bool operator==(const SavedMix&) const = default;
};

#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A saved mix that could not be restored, with the engine's own sentence.
struct MixRestoreNotice {
    // "mix_unreadable", "mix_migration_failed", "mix_migration_incomplete",
    // "mix_open_failed"; other kinds are shown through `message`.
    std::optional<QString> kind;
    QString mixName;
    QString message;
    std::optional<QString> keptAs;  // file name of the kept copy of an unreadable mix
    std::optional<QString> folder;   // holds the original files of an incomplete migration

    // None unless the value is an object with a non-empty `mix_name` and `message`.
    static std::optional<MixRestoreNotice> fromWire(std::optional<simdjson::dom::element> value);
    bool operator==(const MixRestoreNotice&) const = default;
};

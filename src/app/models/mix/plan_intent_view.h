#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A standing request of the host that the engine keeps for upcoming parts of the mix.
struct PlanIntentView {
    QString intentId;
    QString type;     // "play_clip_soon", "energy_span", "theme_region", "avoid", or other texts as sent
    QString binding;  // "soft" (if it fits), "hard" (whenever possible), or empty
    JsonValue target = JsonValue::emptyObject();

    // No value for an intent that cannot be used (no object, empty id or type);
    // fails only for a `created_at` that is present and not a number.
    static Expected<std::optional<PlanIntentView>, DecodeError> fromJson(simdjson::dom::element json);

    using Label = std::function<QString(const QString&)>;

    // The inspector's lines for the target: the song (through `clipLabel`), the
    // artist, the theme, the energy (through `energyLabel`) and the downbeat span.
    [[nodiscard]] QStringList targetLines(const Label& clipLabel, const Label& energyLabel) const;

    bool operator==(const PlanIntentView&) const = default;
};

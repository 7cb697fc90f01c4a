#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <optional>

// How the mix inspector writes its facts. Every rounding rounds halves away
// from zero.
namespace InspectorFactText {

// `value` with exactly `decimals` decimals ("12.0").
[[nodiscard]] QString fixed(double value, int decimals);
// The energy of a segment type letter: "H", "M", "L", "0", else "Unknown".
[[nodiscard]] QString energyLabel(const QString& segmentType);
// "16 downbeats · 32 s": the whole downbeats and the wall time at `bpm`
// ("Unavailable" unless `bpm` is above 0). The time is rounded to whole
// seconds before it is split into minutes, so it never reads "60 s".
[[nodiscard]] QString lengthValue(double downbeats, double bpm);
// "Up 2 semitones", "Down 1 semitone", "No shift".
[[nodiscard]] QString pitchShift(qint64 semitones);
// The layer of a playing reference by its stem.
[[nodiscard]] QString layerLabel(const QString& stem);
// The label of a per-criterion rating key, "Other rating" for an unknown one.
[[nodiscard]] QString ratingLabel(const QString& key);
// The label of a rating threshold key.
[[nodiscard]] QString thresholdLabel(const QString& key);
// "Section vocals", "Line vocals", else "Vocals".
[[nodiscard]] QString vocalLaneLabel(const std::optional<QString>& lane);
// The kind of a saved plan request by its type.
[[nodiscard]] QString planIntentKind(const QString& type);
// The binding of a saved plan request, none when it is not known.
[[nodiscard]] std::optional<QString> planIntentBinding(const QString& binding);
// A clip directory entry's key: "key", or "key (camelot)"; none without a non-empty key.
[[nodiscard]] std::optional<QString> keyValue(const std::optional<OrderedJson>& entry);
// A clip directory entry's tempo, when it is a number.
[[nodiscard]] std::optional<double> entryBpm(const std::optional<OrderedJson>& entry);

}  // namespace InspectorFactText

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The ranges and texts of the engine settings the host can change.
namespace EngineSettingValues {

inline constexpr double kMinStrength = 0.0;
inline constexpr double kMaxStrength = 2.0;
inline constexpr double kMinGainDb = -60.0;
inline constexpr double kMaxGainDb = 6.0;
inline const QString kDefaultTier = QStringLiteral("medium");

// The mix quality tiers in slider order, as the wire names them.
[[nodiscard]] const QStringList& tiers();
// "Very low" … "Very high", in the same order.
[[nodiscard]] const QStringList& tierLabels();
[[nodiscard]] bool isTier(const QString& text);
// The tier's slider position; any other text counts as "medium".
[[nodiscard]] double tierToPosition(const QString& tier);
// The tier at `position` rounded and clamped to the slider.
[[nodiscard]] int tierIndexAt(double position);

[[nodiscard]] double clampStrength(double strength);
[[nodiscard]] double clampDb(double gainDb);
// "+6.0 dB", "0.0 dB", "-12.0 dB"; at -60 and below "-∞ dB".
[[nodiscard]] QString formatDb(double gainDb);

}  // namespace EngineSettingValues

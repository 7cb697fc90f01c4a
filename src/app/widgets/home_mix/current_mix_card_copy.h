#pragma once

#include "widgets/home_mix/current_mix_card_inputs.h"

#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

// The sentences, colours and controls of the current-mix card, worked out
// from its inputs alone so each rule can be checked without a widget.
namespace CurrentMixCardCopy {

inline constexpr QRgb kFine = 0xFF4CAF50;
inline constexpr QRgb kUnsure = 0xFFFFC107;
inline constexpr QRgb kBroken = 0xFFF44336;
inline constexpr QRgb kIdle = 0xFFB0B0B0;

struct StatusLine {
    QRgb color = kIdle;
    QString sentence;
    bool trailing = false;  // the generation indicator, or the Reconnect button
};

enum class ThemeMark { none, sparkle, warning };

struct ThemeChip {
    QString text;
    ThemeMark mark = ThemeMark::none;
    std::optional<QString> tooltip;
    bool anchorEnabled = false;  // the "theme-chip" tip may point at it
};

struct PlaybackLine {
    StatusLine line;
    bool showPause = false;
    bool enabled = false;
    bool waking = false;
    QString tooltip;
};

[[nodiscard]] QString checkingText(bool readingCatalog, qint64 catalogCountRead);
[[nodiscard]] QString nameText(const std::optional<QString>& mixName);
[[nodiscard]] QString lengthText(qint64 compsegCount, double totalDownbeats);
[[nodiscard]] ThemeChip themeChip(const CurrentMixCardInputs& in);
[[nodiscard]] QString laneChipText(const QString& lane, const std::optional<QStringList>& names,
                                   const std::optional<QString>& rebuildLabel);

[[nodiscard]] StatusLine readyLine(const CurrentMixCardInputs& in);
[[nodiscard]] StatusLine generationLine(const CurrentMixCardInputs& in);
[[nodiscard]] StatusLine audioLine(const CurrentMixCardInputs& in);
[[nodiscard]] PlaybackLine playbackLine(const CurrentMixCardInputs& in);
// Parked audio that a press of Play would wake.
[[nodiscard]] bool canWakeParked(const CurrentMixCardInputs& in);

}  // namespace CurrentMixCardCopy

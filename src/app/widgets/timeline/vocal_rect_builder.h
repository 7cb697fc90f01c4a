#pragma once

#include "models/mix/vocal_edit_kind.h"
#include "widgets/timeline/roll_display_item.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct VocalLineView;

// What one vocal run's rectangle shows, as its lane row hands it over.
struct VocalRectInputs {
    QString key;
    const VocalLineView* line = nullptr;  // the run's shown line
    QColor laneColor;
    double top = 0;
    double height = 0;
    double opacity = 1;
    bool lightsWithPlayhead = false;  // only in the active lane
    std::optional<VocalEditKind> pending;
    QList<QPair<double, double>> dismissedSpans;
    QList<double> innerLineStarts;
    double originDownbeat = 0;
    double pixelsPerDownbeat = 200;
    bool detailed = false;  // at least 100 px per downbeat
    bool hasArt = false;
    QString identityText;  // the song in one line; empty for none
};

namespace VocalRectBuilder {

inline constexpr double kCornerRadius = 8;
inline constexpr double kWordRowPitch = 15.6;
inline constexpr double kWordBlockHeight = 2 * kWordRowPitch;
inline constexpr double kIdentityChipMinWidth = 80;
inline constexpr double kMarkSize = 14;
// The type of the edit pill and of the song chip, as measured here and painted.
inline constexpr double kPillTextSize = 14;
inline constexpr int kPillWeight = 600;
inline constexpr double kIdentityTextSize = 11;
inline constexpr int kIdentityWeight = 600;

[[nodiscard]] RollDisplayItem build(const VocalRectInputs& inputs);

}  // namespace VocalRectBuilder

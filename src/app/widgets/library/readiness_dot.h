#pragma once

#include "models/clip/clip_readiness_state.h"

#include <QRgb>
#include <QString>

#include <optional>

struct ProcessingPosture;
struct QueryClipRow;

// What the engine's processing posture says about how songs are admitted;
// none while no posture is known.
struct ReadinessPosture {
    bool lightAdmissionActive = false;
    bool mainOnly = false;

    [[nodiscard]] static std::optional<ReadinessPosture> of(const std::optional<ProcessingPosture>& posture);
};

// The 10-px readiness dot that leads a song row: its state, colour and tooltip.
struct ReadinessDot {
    static constexpr int kDiameter = 10;

    ClipReadinessState state = ClipReadinessState::processingOrError;
    QRgb color = 0;
    QString tooltip;

    [[nodiscard]] static ReadinessDot of(const QueryClipRow& row, const std::optional<ReadinessPosture>& posture);
};

#pragma once

#include "models/pool/pool_lane.h"
#include "models/pool/pool_stage_id.h"
#include "models/pool/pool_stage_kind.h"

#include <QString>

#include <optional>

// One stage of the eligible-pool explanation. It carries either a count or
// the reason the count is unknown, never both and never neither: a blank
// stage would leave the user guessing.
class PoolStage final {
public:
    // Raises `ArgumentError` when the stage has both a count and a reason, or
    // neither (an empty reason counts as none).
    PoolStage(PoolStageId id, QString label, QString explanation, std::optional<qint64> count, PoolLane lane,
              std::optional<QString> unknownReason = std::nullopt, std::optional<QString> note = std::nullopt,
              PoolStageKind kind = PoolStageKind::remainder);

    [[nodiscard]] PoolStageId id() const { return _id; }
    [[nodiscard]] const QString& label() const { return _label; }
    [[nodiscard]] const QString& explanation() const { return _explanation; }
    [[nodiscard]] std::optional<qint64> count() const { return _count; }
    [[nodiscard]] PoolLane lane() const { return _lane; }
    [[nodiscard]] const std::optional<QString>& unknownReason() const { return _unknownReason; }
    [[nodiscard]] const std::optional<QString>& note() const { return _note; }
    [[nodiscard]] PoolStageKind kind() const { return _kind; }

    bool operator==(const PoolStage&) const = default;

private:
    PoolStageId _id;
    QString _label;
    QString _explanation;
    std::optional<qint64> _count;
    PoolLane _lane;
    std::optional<QString> _unknownReason;
    std::optional<QString> _note;
    PoolStageKind _kind;
};

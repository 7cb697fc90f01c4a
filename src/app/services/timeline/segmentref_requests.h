#pragma once

#include "models/mix/segmentref_alternative.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_request.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The requests on one vocal reference of the mix, built here for every
// screen that sends them: the alternatives that would fit, swapping one in,
// and restoring a rejected one. The engine answers "completed" when it
// listed the alternatives or put the swap in place.
namespace SegmentrefRequests {

inline constexpr std::chrono::milliseconds kAlternativesTimeout{30'000};
inline constexpr std::chrono::milliseconds kEditTimeout{10'000};
inline constexpr int kDefaultTopN = 10;

struct AlternativesQuery {
    qint64 compsegIndex = 0;
    QString segmentrefKind;
    std::optional<qint64> segmentrefIndex{};
    std::optional<QString> segrefId{};
    int topN = kDefaultTopN;
};

struct Swap {
    qint64 compsegIndex = 0;
    QString segmentrefKind;
    QString newClipId;
    std::optional<QString> segrefId{};
    std::optional<bool> newUseAlternate{};
    std::optional<QString> newAlignment{};
    std::optional<qint64> currentSegmentrefIndex{};
    std::optional<qint64> newSegmentIndex{};
};

// The list of a "completed" reply; any other status is the request refused.
[[nodiscard]] QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> alternatives(EngineRequest request,
                                                                                 AlternativesQuery query);
// The reply, whatever its status: each screen reads it as its own rules say.
[[nodiscard]] QCoro::Task<EngineResult<EngineFrame>> swap(EngineRequest request, Swap swap);
[[nodiscard]] QCoro::Task<EngineResult<EngineFrame>> restoreVocalSegment(EngineRequest request, QString clipId,
                                                                         qint64 compsegIndex, qint64 segmentIndex);

}  // namespace SegmentrefRequests

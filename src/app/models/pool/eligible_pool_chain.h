#pragma once

#include "models/pool/eligible_residency.h"
#include "models/pool/pool_stage.h"
#include "models/pool/tier_exclusion_stages.h"

#include <QList>
#include <QString>

#include <optional>

// The ten-stage explanation of which songs the mix may pick from now, and
// which are kept out of the vocal pool.
class EligiblePoolChain final {
public:
    // Any count may be none; a reason given with a count is dropped, and a
    // blank reason counts as none.
    struct Corpus {
        std::optional<qint64> catalogCount;
        std::optional<qint64> mixReadyCount;
        std::optional<qint64> inPlaylistsCount;
        std::optional<QString> inPlaylistsUnknownReason;
        std::optional<qint64> hiddenCount;
        std::optional<QString> hiddenUnknownReason;
        std::optional<qint64> residentNowCount;  // the residency's `resident_main`
        std::optional<QString> residentNowUnknownReason;
        std::optional<qint64> withoutVocalsCount;
        std::optional<QString> withoutVocalsUnknownReason;
        EligibleResidency residency;
        TierExclusionStages tiers;
    };

    static EligiblePoolChain fromCorpus(const Corpus& corpus);

    [[nodiscard]] const QList<PoolStage>& stages() const { return _stages; }
    [[nodiscard]] const PoolStage& stage(PoolStageId id) const;
    // The count of the `residentNow` stage; none when it carries a reason instead.
    [[nodiscard]] std::optional<qint64> eligibleNow() const;

private:
    explicit EligiblePoolChain(QList<PoolStage> stages) : _stages(std::move(stages)) {}

    QList<PoolStage> _stages;
};

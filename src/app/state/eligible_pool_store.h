#pragma once

#include "models/pool/eligible_pool_chain.h"
#include "models/pool/eligible_residency.h"
#include "models/pool/pool_collection_status.h"
#include "models/pool/tier_exclusion_stages.h"
#include "state/change_notifier.h"
#include "state/connected_probe.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

// The outcome of the last mix status refresh that the eligible-pool sheet
// asked for, and the sheet's stage chain. Only the newest refresh counts.
class EligiblePoolStore final : public ChangeNotifier {
    Q_OBJECT

public:
    // Asks the engine for the mix status and applies the answer to the mix
    // status store; fails as the request fails.
    using MixStatusRequest = std::function<QCoro::Task<void>()>;

    EligiblePoolStore(MixStatusRequest requestMixStatus, ConnectedProbe connected, QObject* parent = nullptr);

    // The sentence of the newest refresh's failure; none after a success.
    [[nodiscard]] const std::optional<QString>& errorText() const { return _errorText; }
    [[nodiscard]] qint64 refreshGeneration() const { return _refreshGeneration; }

    // Notifies as it starts, and again when it ends unless a newer refresh
    // started meanwhile. Never fails its caller.
    QCoro::Task<void> refresh();

    // The stage chain from the counts the sheet has, the two collections'
    // status and the eligible block; the failure of the last refresh becomes
    // the reason the "ready to play next" count is unknown.
    [[nodiscard]] EligiblePoolChain chain(std::optional<qint64> libraryTotal, const PoolCollectionStatus& main,
                                          std::optional<qint64> readyCount, const EligibleResidency& residency,
                                          const TierExclusionStages& stages, const PoolCollectionStatus& vocals) const;

private:
    MixStatusRequest _requestMixStatus;
    ConnectedProbe _connected;
    std::optional<QString> _errorText;
    qint64 _refreshGeneration = 0;
};

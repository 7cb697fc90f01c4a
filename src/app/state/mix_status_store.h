#pragma once

#include "models/mix/activation_progress.h"
#include "models/mix/mix_restore_notice.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "models/mix/mix_status_reply.h"
#include "models/pool/eligible_residency.h"
#include "models/pool/mix_quality_shortfall.h"
#include "models/pool/pool_collection_status.h"
#include "models/pool/tier_exclusion_stages.h"
#include "state/change_notifier.h"
#include "state/render_telemetry_line.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
struct PoolChange;

// The engine's mix status as the last get_mix_status answer gave it, kept up
// to date between answers by the pool and activation events and by
// acknowledged transport gestures, with the advisories the screens show.
// The store sends nothing itself.
class MixStatusStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit MixStatusStore(QObject* parent = nullptr);
    explicit MixStatusStore(Clock& clock, QObject* parent = nullptr);

    // A successful status was applied since the last reset.
    [[nodiscard]] bool hasStatus() const { return _hasStatus; }
    // The last status attempt failed or was refused.
    [[nodiscard]] bool statusUnavailable() const { return _statusUnavailable; }
    [[nodiscard]] const std::optional<QString>& mixName() const { return _mixName; }
    [[nodiscard]] qint64 compsegCount() const { return _compsegCount; }
    [[nodiscard]] double totalDownbeats() const { return _totalDownbeats; }
    [[nodiscard]] const MixStatusReply::Theme& theme() const { return _theme; }
    [[nodiscard]] const TierExclusionStages& exclusionStages() const { return _exclusionStages; }
    [[nodiscard]] const EligibleResidency& residency() const { return _residency; }
    [[nodiscard]] const std::optional<QStringList>& mainPlaylistNames() const { return _mainPlaylistNames; }
    [[nodiscard]] const std::optional<QStringList>& vocalsPlaylistNames() const { return _vocalsPlaylistNames; }
    // The held status of "main" or "vocals"; the empty status for anything else.
    [[nodiscard]] PoolCollectionStatus poolFor(const QString& collection) const;
    [[nodiscard]] const MixStatusReply::Generation& generation() const { return _generation; }
    [[nodiscard]] bool mixRunning() const { return _generation.mixRunning; }
    [[nodiscard]] const std::optional<MixRestoreNotice>& mixRestore() const { return _mixRestore; }
    [[nodiscard]] std::optional<bool> isPlaying() const { return _isPlaying; }
    [[nodiscard]] double playheadDownbeat() const { return _playheadDownbeat; }
    [[nodiscard]] bool engineReachable() const { return _engineReachable; }
    [[nodiscard]] const MixStatusReply::Audio& audio() const { return _audio; }
    [[nodiscard]] const QList<MixQualityShortfall>& qualityShortfalls() const { return _qualityShortfalls; }
    [[nodiscard]] const std::optional<QString>& warmPhase() const { return _warmPhase; }
    [[nodiscard]] const std::optional<ActivationProgress>& activation() const { return _activation; }

    // Applies a decoded get_mix_status answer (see `applyMixStatusReply`). Notifies once.
    void applyStatus(MixStatusReply reply);
    // The unreadable `mix_limit` problems already logged since the last reset,
    // for the decoder of the next answer.
    [[nodiscard]] MixLimitReadWarnings& mixLimitWarnings() { return _mixLimitWarnings; }
    // Notifies only when the mark was not set yet.
    void markStatusUnavailable();
    // A `pool_changed` event; events of an older rebuild than the one in flight
    // are dropped, and so are those of another collection.
    void applyPoolChanged(const PoolChange& change);
    // An `activation_changed` event; only a new "activating" phase takes over another activation.
    void applyActivationChanged(ActivationProgress next);
    // The engine acknowledged a play (true) or pause (false) gesture.
    void applyTransportAck(bool playing);
    // Back to the defaults for another engine; the restore notice stays. Notifies.
    void reset();

    // Why a collection's playlists add no songs, for both collections; none when all were found.
    [[nodiscard]] std::optional<QString> missingPlaylistAdvisory() const;
    [[nodiscard]] std::optional<QString> qualitySupplyAdvisory() const;
    // The missing-playlist advisory when there is one, else the quality-supply one.
    [[nodiscard]] std::optional<QString> poolAdvisory() const;
    [[nodiscard]] std::optional<QString> activationLabel() const;

private:
    void setPool(const QString& collection, PoolCollectionStatus status);
    void setPlaylistNames(const QString& collection, const std::optional<QStringList>& names);
    void setIsPlaying(std::optional<bool> playing);
    void reportPoolTelemetry();

    Clock& _clock;
    bool _hasStatus = false;
    std::optional<QString> _mixName;
    qint64 _compsegCount = 0;
    double _totalDownbeats = 0;
    MixLimitReadWarnings _mixLimitWarnings;
    MixStatusReply::Theme _theme;
    TierExclusionStages _exclusionStages;
    EligibleResidency _residency;
    std::optional<QStringList> _mainPlaylistNames;
    std::optional<QStringList> _vocalsPlaylistNames;
    QMap<QString, PoolCollectionStatus> _pools;
    MixStatusReply::Generation _generation;
    std::optional<MixRestoreNotice> _mixRestore;
    std::optional<bool> _isPlaying;
    double _playheadDownbeat = 0;
    bool _engineReachable = false;
    MixStatusReply::Audio _audio;
    QList<MixQualityShortfall> _qualityShortfalls;
    RenderTelemetryLine _missingPlaylistsTelemetry;
    std::optional<QString> _warmPhase;
    bool _statusUnavailable = false;
    RenderTelemetryLine _qualitySupplyTelemetry;
    std::optional<ActivationProgress> _activation;
};

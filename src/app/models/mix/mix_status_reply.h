#pragma once

#include "models/mix/mix_restore_notice.h"
#include "models/pool/eligible_residency.h"
#include "models/pool/mix_quality_shortfall.h"
#include "models/pool/pool_collection_status.h"
#include "models/pool/pool_wire_exception.h"
#include "models/pool/tier_exclusion_stages.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class MixLimitReadWarnings;

// A successful get_mix_status reply, read in full before any of it is
// applied. A block that is not an object is absent, and the store then keeps
// what it held for it.
struct MixStatusReply {
    struct Theme {
        QString description;
        std::optional<bool> embeddingFailed;
        std::optional<QString> embeddingFailureReason;  // only while the embedding failed
        std::optional<QString> steeringEvidence;        // "none", "partial" or "full"
        std::optional<QString> steeringSource;          // "canonical", "local", "mixed" or "none"
        std::optional<qint64> shortfallClips;
        std::optional<QString> shortfallReason;  // never empty
        std::optional<QString> shortfallCode;    // never empty
        bool operator==(const Theme&) const = default;
    };
    struct StartRefusal {
        std::optional<QString> message;
        std::optional<QString> error;
        std::optional<qint64> ready;
        std::optional<qint64> required;
        bool operator==(const StartRefusal&) const = default;
    };
    struct Generation {
        bool mixRunning = false;
        bool generating = false;
        std::optional<qint64> surplus;
        std::optional<qint64> surplusTarget;
        StartRefusal startRefusal;
        bool operator==(const Generation&) const = default;
    };
    struct Playback {
        bool engineReachable = false;
        std::optional<bool> isPlaying;
        double playheadDownbeat = 0;
    };
    struct Audio {
        std::optional<bool> streamOpen;
        std::optional<bool> streamDead;
        std::optional<bool> audioOutputDegraded;
        std::optional<QString> audioState;  // "ready", "parked", "waking" or "lost"
        std::optional<double> audioWakingSeconds;  // never negative
        bool operator==(const Audio&) const = default;
    };
    struct Warm {
        std::optional<QString> warmPhase;
    };
    // What makes a reply unusable: a value of the wrong kind, or a malformed `eligible` block.
    using Error = std::variant<DecodeError, PoolWireException>;

    std::optional<QString> mixName;
    qint64 compsegCount = 0;
    double totalDownbeats = 0;
    std::optional<Theme> theme;
    TierExclusionStages exclusionStages;
    EligibleResidency residency;
    PoolCollectionStatus mainPool;
    PoolCollectionStatus vocalsPool;
    std::optional<Generation> generation;
    std::optional<MixRestoreNotice> mixRestore;
    std::optional<Playback> playback;
    std::optional<Audio> audio;
    std::optional<Warm> warm;
    QList<MixQualityShortfall> qualityShortfalls;

    // Problems of the reply's `mix_limit` block are logged once each through `mixLimitWarnings`.
    static Expected<MixStatusReply, Error> fromWire(simdjson::dom::object reply, MixLimitReadWarnings& mixLimitWarnings);

    [[nodiscard]] const PoolCollectionStatus& pool(const QString& collection) const
    {
        return collection == PoolCollectionStatus::kMain ? mainPool : vocalsPool;
    }
};

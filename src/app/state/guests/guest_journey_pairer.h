#pragma once

#include "models/engine/connection_class.h"
#include "services/guests/join_payload.h"
#include "state/guest_join_failure.h"
#include "state/guest_join_phase.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class GuestSessionStore;

// Where a guest journey stood once the join it was given ended.
struct GuestJourneyOutcome {
    GuestJoinPhase phase = GuestJoinPhase::idle;
    std::optional<ConnectionClass> connectionClass;
    std::optional<GuestJoinFailure> failure;
    std::optional<QString> failureMessage;

    // What the guest session store shows now.
    [[nodiscard]] static GuestJourneyOutcome of(const GuestSessionStore& store);
};

// Joins with a join link and answers once the journey registered, failed or ended.
using SubmitJoinLink = std::function<QCoro::Task<GuestJourneyOutcome>(QString link)>;
// Joins the host a join payload names; answers whether this device is now
// that host's remote.
using JoinPairer = std::function<QCoro::Task<bool>(JoinPayload payload)>;

// Joins through the guest journey right after this device approved a host's
// sign-in. While the host answers that it is not signed in yet, it tries
// again every 2 s, within 10 s of the first try (six tries with quick
// answers); any other failure ends it at once. A guest-class join is no
// remote. An attempt that did not make a remote is logged, without secrets.
[[nodiscard]] JoinPairer guestJourneyPairer(SubmitJoinLink submit, Clock& clock);

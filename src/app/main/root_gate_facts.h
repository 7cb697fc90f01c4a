#pragma once

#include "state/account_status.h"
#include "state/arrival_role.h"
#include "state/guest_join_phase.h"

#include <QString>

#include <optional>

// Everything the root gate's page choice reads, taken at one moment. A store
// that is not provided is an absent optional and its steps are skipped.
struct RootGateFacts {
    struct Account {
        AccountStatus status = AccountStatus::unknown;
        bool needsFirstRunChoice = false;
        bool settingsUnreadable = false;
    };
    struct Arrival {
        bool loaded = false;
        std::optional<ArrivalRole> role;
        bool resolved = false;
        bool pendingApproval = false;
    };

    // The gate's own state.
    bool settingsUnreadable = false;
    bool launchJoin = false;
    bool launchJoinScheduled = false;
    bool launchJoinInFlight = false;
    QString targetAddress;
    bool connectTimedOut = false;
    bool localEngineHint = false;
    bool hasConnected = false;
    bool dropGraceExpired = false;
    bool workerStarting = false;
    std::optional<QString> workerHealth;
    bool workerStalled = false;
    bool wizardDone = false;
    bool wizardShownLastBuild = false;
    bool openLiveMixTab = false;

    // The stores.
    std::optional<GuestJoinPhase> guestPhase;
    std::optional<Account> account;
    std::optional<Arrival> arrival;
    bool connected = false;
    std::optional<bool> needsLibraryOnboarding;
    // None without a library scan store; else whether its progress stage is not idle.
    std::optional<bool> scanEngaged;
};

#pragma once

#include "main/root_gate_facts.h"
#include "main/root_page.h"

#include <QString>

#include <optional>

// The one page the root gate shows for a set of facts, first match wins, and
// the two flags the choice moves: the wizard shown by this choice, and the
// direct join scheduled by it.
struct RootPageChoice {
    RootPage page = RootPage::loading;
    // The shell's tab to open on, from the second frame.
    std::optional<QString> initialTab;
    // Only for `engineOffline`.
    std::optional<EngineOfflineVariant> offlineVariant;
    // The account gate in its first-run form, with a "Join a mix" action.
    bool accountGateJoinAction = false;
    // The account gate with a way back to the role chooser: a role is
    // chosen, and no host has been reached since.
    bool accountGateBack = false;
    // The account gate on the arrival route of a host not yet reached, with its "What happens next" card.
    bool accountGateHostFraming = false;
    bool wizardShownLastBuild = false;
    bool scheduleDirectJoin = false;

    [[nodiscard]] static RootPageChoice choose(const RootGateFacts& facts);
};

#pragma once

#include "engine_sim.h"

#include <string>
#include <vector>

// Answers the host's guest settings: whether guests may join, the join
// secret and its renewal, the paired devices and their revocation, and this
// computer's Wi-Fi for the guests' Wi-Fi code. Values are held for the run;
// the demo starts with guests allowed, two connected guests and three paired
// devices.
class GuestSettingsResponder final {
public:
    struct Device {
        std::string pairingId;
        std::string deviceGuid;  // empty: none
        std::string created;
        std::string lastSeen;
        bool stale = false;
    };

    // The responder must outlive the scripts.
    void serve(EngineSim& sim);

    void setHostInstallId(std::string id) { _hostInstallId = std::move(id); }

private:
    [[nodiscard]] EngineSim::Frame accessState() const;
    [[nodiscard]] EngineSim::Frame devices() const;

    bool _guestsAllowed = true;
    std::string _joinSecret = "demo-join-secret";
    std::string _hostInstallId = "engine-sim-host";
    int _connectedGuests = 2;
    int _secretsIssued = 1;
    std::vector<Device> _devices{
        {"pair-1", "5f0c9e2a71d84b6e9c03", "2026-01-02T03:04:05Z", "2026-01-09T18:30:00Z", false},
        {"pair-2", "", "2025-12-20T10:00:00Z", "", false},
        {"pair-3", "c41d7a90e2bf4f37a6d1", "", "2026-01-05T08:15:00Z", true},
    };
};

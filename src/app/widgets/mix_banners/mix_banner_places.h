#pragma once

#include "models/engine/engine_capability_report.h"

#include <QString>

#include <optional>

// Which of the mix page's status banners show, and where. Each banner
// decides for itself; their tops are fixed so that the ones that can show
// together stack without overlapping.
struct MixBannerPlaces {
    static constexpr int kHintTop = 8;
    static constexpr int kFirstTop = 44;
    static constexpr int kStep = 38;

    struct Inputs {
        bool connected = false;
        QString engineHealth;
        bool audioOutputDegraded = false;
        EngineCapabilityReport capabilities;
        std::optional<QString> workerHealth;
    };

    bool engineShown = false;
    bool capabilityShown = false;
    bool workerShown = false;
    int capabilityTop = kFirstTop;
    int workerTop = kFirstTop;
    int mixLimitTop = kFirstTop;

    // The engine banner needs the connection; the others count by their own
    // condition, and each banner also hides itself while disconnected.
    static MixBannerPlaces of(const Inputs& inputs);
};

#pragma once

#include "engine_sim.h"

#include <string>
#include <vector>

// Answers the host's settings: the content filter, English vocals, mix
// quality (a change is also broadcast as "mix_quality_changed"), the master
// gain, the worker fleet with its start and stop, and the audio output with
// its reconnect. Values are held for the run and start at the engine's
// defaults.
class EngineSettingsResponder final {
public:
    // The responder must outlive the scripts.
    void serve(EngineSim& sim);

private:
    struct Worker {
        std::string name;
        bool running = true;
    };

    [[nodiscard]] EngineSim::Frame fleet() const;
    [[nodiscard]] EngineSim::Frame health() const;
    Worker* worker(const std::string& name);

    double _strength = 1.0;
    bool _preferEnglish = true;
    std::string _mixQuality = "medium";
    double _gainDb = 0.0;
    std::vector<Worker> _workers{{"audio_engine", true}, {"mix_manager", true}, {"visualizer", true}, {"indexer", false}};
};

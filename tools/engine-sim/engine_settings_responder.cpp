/*
 * Answers get and set requests from values held in this object. serve() registers one handler per
 * action; the mix quality change sends its own messages because it also broadcasts, and the rest
 * build a single reply through `answer`. Setters store first and then reply with the stored value,
 * so a client sees what was really kept. The handlers hold `this` and the sim by reference, so
 * both must outlive them.
 */
#include "engine_settings_responder.h"

#include "frame_fields.h"

#include <algorithm>

namespace {

using Frame = EngineSim::Frame;

const std::vector<std::string> kMixQualityTiers{"very_low", "low", "medium", "high", "very_high"};

}  // namespace

void EngineSettingsResponder::serve(EngineSim& sim)
{
    // `build` is copied into the handler because the handler runs after serve() has returned.
    const auto answer = [&sim](const char* action, auto build) {
        sim.handle(QString::fromLatin1(action), [&sim, build](int client, const Frame& request) {
            sim.sendReply(client, request, build(request));
        });
    };
    answer("get_content_filter_strength", [this](const Frame&) { return FrameFields::success({{"strength", _strength}}); });
    answer("set_content_filter_strength", [this](const Frame& request) {
        // A missing value keeps the current strength; 3.5 is stored as 2.
        _strength = std::clamp(request.value("strength", _strength), 0.0, 2.0);
        return FrameFields::success({{"strength", _strength}});
    });
    answer("get_prefer_english", [this](const Frame&) { return FrameFields::success({{"enabled", _preferEnglish}}); });
    answer("set_prefer_english", [this](const Frame& request) {
        _preferEnglish = request.value("enabled", _preferEnglish);
        return FrameFields::success({{"enabled", _preferEnglish}});
    });
    answer("get_mix_quality", [this](const Frame&) { return FrameFields::success({{"mix_quality", _mixQuality}}); });
    sim.handle(QStringLiteral("set_mix_quality"), [this, &sim](int client, const Frame& request) {
        const std::string tier = request.value("tier", std::string());
        // A missing tier is read as empty text, which is not in the list, so it is refused and the
        // old tier stays.
        if (std::find(kMixQualityTiers.begin(), kMixQualityTiers.end(), tier) == kMixQualityTiers.end()) {
            sim.sendReply(client, request, {{"status", "error"}, {"error", "invalid_tier"}, {"message", "unknown tier"}});
            return;
        }
        _mixQuality = tier;
        sim.sendReply(client, request, FrameFields::success({{"mix_quality", _mixQuality}}));
        // Sent after the reply and to every connected client, the one that asked included.
        sim.broadcast({{"event", "mix_quality_changed"}, {"mix_quality", _mixQuality}});
    });
    answer("get_master_gain", [this](const Frame&) { return FrameFields::success({{"master_gain_db", _gainDb}}); });
    answer("set_master_gain", [this](const Frame& request) {
        // Limited to -60 to 6, so a request for 12 stores and returns 6.
        _gainDb = std::clamp(request.value("master_gain_db", _gainDb), -60.0, 6.0);
        return FrameFields::success({{"master_gain_db", _gainDb}});
    });
    answer("get_fleet_status", [this](const Frame&) { return FrameFields::success({{"fleet", fleet()}}); });
    for (const char* action : {"start_worker", "stop_worker"}) {
        answer(action, [this](const Frame& request) -> Frame {
            Worker* target = worker(request.value("worker", std::string()));
            if (!target)
                return {{"status", "error"}, {"error", "unknown_worker"}, {"message", "no such worker"}};
            // Both actions share this handler, so the request's own action decides; starting a
            // running worker changes nothing.
            target->running = request.value("action", std::string()) == "start_worker";
            return FrameFields::success({{"worker", {{"name", target->name}, {"running", target->running}}}});
        });
    }
    answer("get_audio_health", [this](const Frame&) { return FrameFields::success({{"health", health()}}); });
    answer("reconnect_audio", [](const Frame&) { return FrameFields::success({{"reconnected", true}}); });
}

EngineSettingsResponder::Worker* EngineSettingsResponder::worker(const std::string& name)
{
    const auto found = std::find_if(_workers.begin(), _workers.end(), [&name](const Worker& w) { return w.name == name; });
    // Points into _workers, so it holds only until that list changes size; null means no such
    // name.
    return found == _workers.end() ? nullptr : &*found;
}

Frame EngineSettingsResponder::fleet() const
{
    Frame workers = Frame::object();
    for (const Worker& entry : _workers)
        workers[entry.name] = {{"running", entry.running}};
    return {{"workers", workers}};
}

Frame EngineSettingsResponder::health() const
{
    // Fixed values: a reconnect does not alter them.
    return {{"audio_output_degraded", false},
            {"stream_dead", false},
            {"stream_open", true},
            {"stream_recovery", {{"consecutive_failures", 0}}},
            {"stream_config", {{"device_name", "Built-in Output"}, {"sample_rate", 48000}}}};
}

#include "demo_engine.h"

#include <iterator>

namespace {

using Frame = EngineSim::Frame;

constexpr double kBpm = 124.0;
constexpr double kDownbeatsPerSection = 32.0;
constexpr double kBeatsPerDownbeat = 4.0;
constexpr const char* kMixName = "Demo mix";

struct DemoSection {
    const char* clipId;
    const char* energy;
    const char* lyric;
};

constexpr DemoSection kSections[] = {
    {"demo-clip-1", "L", "Lights come up over the water"},
    {"demo-clip-2", "M", "Every street is singing tonight"},
    {"demo-clip-3", "H", "Hold on, hold on to the chorus"},
    {"demo-clip-4", "0", "Fade into the morning"},
};
constexpr int kSectionCount = static_cast<int>(std::size(kSections));
constexpr double kTotalDownbeats = kSectionCount * kDownbeatsPerSection;

Frame success(Frame members = Frame::object())
{
    Frame reply = {{"status", "success"}};
    for (auto& [key, value] : members.items())
        reply[key] = std::move(value);
    return reply;
}

Frame section(int index)
{
    const DemoSection& demo = kSections[index];
    const double start = index * kDownbeatsPerSection;
    const Frame line = {{"clip_id", demo.clipId},
                        {"text", demo.lyric},
                        {"start_downbeat", start + 4.0},
                        {"end_downbeat", start + 12.0},
                        {"lane", "main"}};
    return {{"start_downbeat", start},
            {"downbeats", kDownbeatsPerSection},
            {"instrumental_clip_id", demo.clipId},
            {"is_transition", false},
            {"bpm", kBpm},
            {"compseg_index", index},
            {"segment_type", demo.energy},
            {"main_vocal_lines", Frame::array({line})},
            {"section_vocal_lines", Frame::array()},
            {"line_vocal_lines", Frame::array()},
            {"seam", {{"ratings", {{"tempo_rating", 0.9}}}, {"base_rating", 0.8}, {"rated", true}, {"thresholds", Frame::object()}}}};
}

Frame clipDirectory()
{
    Frame directory = Frame::object();
    int number = 1;
    for (const DemoSection& demo : kSections)
        directory[demo.clipId] = {{"title", "Demo song " + std::to_string(number++)}, {"artists", Frame::array({"The Demo Band"})}};
    return directory;
}

}  // namespace

DemoEngine::DemoEngine(EngineSim& sim)
    : _sim(sim)
    , _transport(sim, kBpm / 60.0 / kBeatsPerDownbeat, kTotalDownbeats)
{
    const auto answer = [this](const QString& action, Frame (DemoEngine::*build)() const) {
        _sim.handle(action, [this, build](int client, const Frame& request) { _sim.sendReply(client, request, (this->*build)()); });
    };
    answer(QStringLiteral("get_playback_state"), &DemoEngine::playbackReply);
    answer(QStringLiteral("get_engine_state"), &DemoEngine::engineStateReply);
    answer(QStringLiteral("get_mix_status"), &DemoEngine::mixStatusReply);
    answer(QStringLiteral("get_boot_state"), &DemoEngine::bootStateReply);
    _sim.handle(QStringLiteral("get_mix_content"), [this](int client, const Frame& request) {
        // Sent in pieces when the client accepts them, as the engine does for large mixes.
        if (request.value("accept_chunked", false) == true)
            _sim.sendChunked(client, EngineSim::requestIdOf(request), mixContentReply(), 2);
        else
            _sim.sendReply(client, request, mixContentReply());
    });
    _sim.reply(QStringLiteral("note_presence"), success());
    _sim.reply(QStringLiteral("get_engine_capabilities"), capabilitiesReply());
    _sim.reply(QStringLiteral("get_queued_drops"), queuedDropsReply());
    _sim.reply(QStringLiteral("get_playlist_clip_counts"), success({{"counts", {{"Warm-up", 12}, {"Singalongs", 30}}}}));
    _sim.reply(QStringLiteral("get_audio_health"),
               success({{"health", {{"audio_output_degraded", false}, {"stream_dead", false}}}}));
    _sim.reply(QStringLiteral("get_update_check"),
               success({{"verdict", "up_to_date"}, {"current", ENGINE_SIM_VERSION}, {"latest", ENGINE_SIM_VERSION}}));
    // Support: diagnostics and notes are taken, no crash reports are kept, and
    // there is no audio output to record from.
    _sim.reply(QStringLiteral("list_crash_reports"), success({{"reports", Frame::array()}}));
    _sim.reply(QStringLiteral("discard_crash_reports"), success());
    _sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "ok"}, {"ref", "DEMO-7Q4K"}});
    _sim.reply(QStringLiteral("submit_feedback"), {{"status", "ok"}});
    _sim.reply(QStringLiteral("save_recording"),
               {{"status", "error"}, {"code", "no_audio_output"}, {"message", "the demo engine has no audio output to record"}});
    _sim.setFallback([this](int client, const Frame& request) {
        const std::string action = request.value("action", std::string());
        _sim.sendReply(client, request,
                       {{"status", "error"},
                        {"error", "unsupported_action"},
                        {"message", "the demo engine does not answer " + action}});
    });
}

double DemoEngine::playheadDownbeat() const { return _transport.playheadDownbeat(); }

DemoEngine::Frame DemoEngine::playbackReply() const
{
    return success({{"playback",
                     {{"current_downbeat", playheadDownbeat()}, {"active_lane_id", "main"}, {"bpm", kBpm}, {"is_playing", _transport.isPlaying()}}}});
}

DemoEngine::Frame DemoEngine::engineStateReply() const
{
    return success({{"state",
                     {{"audio_state", "ready"},
                      {"is_playing", _transport.isPlaying()},
                      {"play_queued", false},
                      {"current_downbeat", playheadDownbeat()},
                      {"active_transition", nullptr}}}});
}

DemoEngine::Frame DemoEngine::mixStatusReply() const
{
    const Frame pool = {{"pool_loaded", true}, {"clip_count", kSectionCount}, {"rebuilding", false}};
    return success({{"mix_name", kMixName},
                    {"compseg_count", kSectionCount},
                    {"total_downbeats", kTotalDownbeats},
                    {"theme", {{"description", "Summer evening"}}},
                    {"pool", {{"main", pool}, {"vocals", pool}}},
                    {"collections",
                     {{"main", {{"playlists", Frame::array({"Warm-up"})}}},
                      {"vocals", {{"playlists", Frame::array({"Singalongs"})}}}}},
                    {"generation", {{"mix_running", true}, {"generating", false}, {"surplus", 4}, {"surplus_target", 4}}},
                    {"playback", {{"engine_reachable", true}, {"is_playing", _transport.isPlaying()}, {"playhead_downbeat", playheadDownbeat()}}},
                    {"audio", {{"stream_open", true}, {"stream_dead", false}, {"audio_output_degraded", false}, {"audio_state", "ready"}}},
                    {"warm", {{"warm_phase", "warm"}}}});
}

DemoEngine::Frame DemoEngine::mixContentReply() const
{
    Frame segments = Frame::array();
    for (int index = 0; index < kSectionCount; ++index)
        segments.push_back(section(index));
    return success({{"mix_content",
                     {{"mix_name", kMixName},
                      {"current_downbeat", playheadDownbeat()},
                      {"segments", std::move(segments)},
                      {"undo_last_available", false},
                      {"plan_intents_honored", true},
                      {"plan_intents", Frame::array()},
                      {"clip_directory", clipDirectory()}}}});
}

DemoEngine::Frame DemoEngine::bootStateReply() const
{
    return success({{"bands", {{"mix_status", mixStatusReply()}, {"playback", playbackReply()}, {"queued_drops", queuedDropsReply()}}},
                    {"pending", Frame::array()}});
}

DemoEngine::Frame DemoEngine::capabilitiesReply()
{
    return success({{"supports_transport", true},
                    {"is_loopback", true},
                    {"needs_library_onboarding", false},
                    {"event_name", "Demo night"},
                    {"can_process_now", true},
                    {"capability_probe", "complete"},
                    {"degraded_capabilities", Frame::array()}});
}

DemoEngine::Frame DemoEngine::queuedDropsReply()
{
    return success({{"queued_drops", Frame::array()},
                    {"clip_directory", Frame::object()},
                    {"identity_warming", false},
                    {"pending", false}});
}

/*
 * Plays a generated mix against a wall clock and speaks for it through EngineSim. The constructor
 * registers fixed replies and handlers that build their answer from current state, then starts a
 * repeating timer whose ticks broadcast reports. The playhead is not advanced by those ticks: it
 * is computed on demand from an anchor position and the time since it was set, so gestures that
 * move or stop it must reset both. Mix frames carry a placeholder for the segments, whose prepared
 * text travels beside them in _segments and has to be rebuilt whenever _sections changes.
 */
#include "demo_engine.h"

#include "frame_fields.h"
#include "synthetic_library.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Frame = EngineSim::Frame;

constexpr double kBeatsPerDownbeat = 4.0;
constexpr const char* kMixName = "Demo mix";
// The songs of the synthetic library the mix is made of.
constexpr int kMixSongs = 16;
constexpr int kPulseMs = 250;
// Both report periods are counted in pulses of 250 ms: 4 pulses make one second, 8 make two.
constexpr int kPulsesPerPlaybackReport = 4;
constexpr int kPulsesPerEngineState = 8;

// Callers reduce the song number modulo kMixSongs first, which keeps every id used by a section
// present in libraryDirectory().
std::string librarySongId(int song)
{
    return SyntheticLibrary::song(song).clipId.toStdString();
}

// Titles, artists and tempi of the library songs the sections name.
Frame libraryDirectory()
{
    Frame directory = Frame::object();
    for (int index = 0; index < kMixSongs; ++index) {
        const SyntheticSong song = SyntheticLibrary::song(index);
        Frame artists = Frame::array();
        for (const QString& artist : song.artists)
            artists.push_back(artist.toStdString());
        Frame entry = {{"title", song.title.toStdString()}, {"artists", std::move(artists)}};
        // The tempo is optional in the library; an unknown one leaves the key out instead of
        // sending a zero or null.
        if (song.bpm)
            entry["bpm"] = *song.bpm;
        directory[song.clipId.toStdString()] = std::move(entry);
    }
    return directory;
}

// The whole mix plays at one tempo.
std::vector<DemoMix::Section> atOneTempo(std::vector<DemoMix::Section> sections)
{
    for (DemoMix::Section& section : sections) {
        section.bpm = DemoEngine::kBpm;
        // The from and to tempi are set for transitions alone; other sections keep what the
        // generator gave them.
        if (section.isTransition) {
            section.fromBpm = DemoEngine::kBpm;
            section.toBpm = DemoEngine::kBpm;
        }
    }
    return sections;
}

}  // namespace

// The initialisers run in the order the members are declared, and _segments is built from
// _sections, so _sections must stay declared before it. At least one section is requested even for
// a zero or negative count, because the body reads the last section. Song numbers wrap at the
// mix's 16 songs, so song 17 becomes song 1.
DemoEngine::DemoEngine(EngineSim& sim, int sectionCount)
    : _sim(sim)
    , _sections(atOneTempo(DemoMix::generatedSections(std::max(1, sectionCount), [](int song) { return librarySongId(song % kMixSongs); })))
    , _segments(DemoMix::segmentFrames(_sections))
    , _directory(libraryDirectory())
{
    // The end of the last section is the length of the mix, and the playhead wraps there. A last
    // section starting at 92 with length 8 gives 100.
    _totalDownbeats = _sections.back().start + _sections.back().length;
    // The mix starts out playing, so playheadDownbeat() reads this timer; it has to run before the
    // first call further down.
    _sinceAnchor.start();

    // Takes a pointer to a builder method and calls it per request, so the reply shows the state
    // at that moment. The _sim.reply() calls below instead hand over a frame built once, which
    // suits answers that do not change.
    const auto answer = [this](const QString& action, Frame (DemoEngine::*build)() const) {
        _sim.handle(action, [this, build](int client, const Frame& request) { _sim.sendReply(client, request, (this->*build)()); });
    };
    answer(QStringLiteral("get_playback_state"), &DemoEngine::playbackReply);
    answer(QStringLiteral("get_engine_state"), &DemoEngine::engineStateReply);
    answer(QStringLiteral("get_mix_status"), &DemoEngine::mixStatusReply);
    answer(QStringLiteral("get_boot_state"), &DemoEngine::bootStateReply);
    _sim.handle(QStringLiteral("get_mix_content"), [this](int client, const Frame& request) {
        // The flag is read per request, so deferMixReplies() takes effect even though it is called
        // after construction.
        if (!_mixReplyDeferred) {
            sendMixContent(client, request);
            return;
        }
        // The request is copied because the reference need not outlive this handler. Using _pulse
        // as context drops the pending call if the engine is destroyed first.
        QTimer::singleShot(0, &_pulse, [this, client, request] { sendMixContent(client, request); });
    });
    answerGestures();
    answerAlternatives();
    answerGuests();
    _sim.reply(QStringLiteral("note_presence"), FrameFields::success());
    _sim.reply(QStringLiteral("get_engine_capabilities"), capabilitiesReply());
    _sim.reply(QStringLiteral("get_queued_drops"), queuedDropsReply());
    _sim.reply(QStringLiteral("get_playlist_clip_counts"), FrameFields::success({{"counts", {{"Warm-up", 12}, {"Singalongs", 30}}}}));
    _sim.reply(QStringLiteral("get_update_check"),
               FrameFields::success({{"verdict", "up_to_date"}, {"current", ENGINE_SIM_VERSION}, {"latest", ENGINE_SIM_VERSION}}));
    // No account holds this engine; a phone can sign it in, and the approval stays pending.
    _sim.reply(QStringLiteral("account_status"), FrameFields::success({{"account", {{"state", "unclaimed"}}}}));
    _sim.reply(QStringLiteral("account_begin_device_signin"),
               FrameFields::success({{"device_signin",
                                      {{"state", "pending"},
                                       {"expires_in", 600},
                                       {"user_code", "WDJB-MJHT"},
                                       {"verification_uri", "https://accounts.quorbel.example/device"},
                                       {"verification_uri_complete",
                                        "https://accounts.quorbel.example/device?code=WDJB-MJHT"}}}}));
    // Support: diagnostics and notes are taken, no crash reports are kept, and
    // there is no audio output to record from.
    _sim.reply(QStringLiteral("list_crash_reports"), FrameFields::success({{"reports", Frame::array()}}));
    _sim.reply(QStringLiteral("discard_crash_reports"), FrameFields::success());
    _sim.reply(QStringLiteral("upload_diagnostics"), {{"status", "ok"}, {"ref", "DEMO-7Q4K"}});
    _sim.reply(QStringLiteral("submit_feedback"), {{"status", "ok"}});
    _sim.reply(QStringLiteral("export_setlist"),
               FrameFields::success({{"markdown", "# Setlist\n\n1. Golden Hour\n2. Night Drive\n3. Paper Planes\n"},
                        {"plaintext", "1. Golden Hour\n2. Night Drive\n3. Paper Planes\n"},
                        {"paths", {{"md", "/home/demo/.local/share/quorbel/setlists/2026-12-14-2104.md"}}},
                        {"summary", {{"tracks", Frame::array({"Golden Hour", "Night Drive", "Paper Planes"})}}}}));
    _sim.reply(QStringLiteral("save_recording"),
               {{"status", "error"}, {"code", "no_audio_output"}, {"message", "the demo engine has no audio output to record"}});
    // The refusal names the action it was asked for; a request without one falls back to an empty
    // string.
    _sim.setFallback([this](int client, const Frame& request) {
        const std::string action = request.value("action", std::string());
        _sim.sendReply(client, request,
                       {{"status", "error"},
                        {"error", "unsupported_action"},
                        {"message", "the demo engine does not answer " + action}});
    });

    // Recording the current section before the timer starts keeps the first pulse from seeing a
    // change from the initial -1 and publishing a mix view for no reason.
    _shownSection = sectionAt(playheadDownbeat());
    connect(&_pulse, &QTimer::timeout, this, &DemoEngine::pulse);
    _pulse.start(kPulseMs);
}

// Both paths pass _segments along with the reply, since mixContentReply() holds only a placeholder
// where the segments belong.
void DemoEngine::sendMixContent(int client, const Frame& request)
{
    // Sent in pieces when the client accepts them, as the engine does for large mixes.
    if (request.value("accept_chunked", false) == true)
        _sim.sendChunked(client, EngineSim::requestIdOf(request), mixContentReply(), 2, _segments);
    else
        _sim.sendReply(client, request, mixContentReply(), _segments);
}

// Other vocals for a part: a few library songs, the next section of the same
// song first; what the host rejected stays listed as rejected.
void DemoEngine::answerAlternatives()
{
    _sim.handle(QStringLiteral("get_segmentref_alternatives"), [this](int client, const Frame& request) {
        const int compseg = request.value("compseg_index", 0);
        Frame alternatives = Frame::array();
        for (int rank = 0; rank < 5; ++rank) {
            // Steps of three from the song after the part's index give five different songs, as
            // the largest offset, 12, is below 16. For index 14 the songs are 15, 2, 5, 8 and 11.
            const SyntheticSong song = SyntheticLibrary::song((compseg + rank * 3 + 1) % kMixSongs);
            const std::string clipId = song.clipId.toStdString();
            // Ranks 0 to 4 offer segments 2, 1, 2, 0 and 1. These are zero-based; the preview
            // label adds one for display.
            const int segment = rank == 0 ? 2 : rank % 3;
            // The lookup uses the same clip and segment pair that the reject handler stores, so a
            // rejection shows up in later listings for any part that offers this vocal.
            const bool rejected = _rejectedVocals.count({clipId, segment}) > 0;
            const QString preview = song.artists.join(QStringLiteral(", ")) + QStringLiteral(" - ") + song.title
                + QStringLiteral(", section ") + QString::number(segment + 1);
            alternatives.push_back({{"rank", rank},
                                    {"clip_id", clipId},
                                    {"segment_index", segment},
                                    {"kind", rank == 0 ? "same_clip_next_segment" : "other_clip"},
                                    {"preview_label", preview.toStdString()},
                                    {"score", 0.92 - rank * 0.07},
                                    {"rejected", rejected},
                                    {"use_alternate", false}});
        }
        _sim.sendReply(client, request, {{"status", "completed"}, {"alternatives", alternatives}});
    });
    // The swap is acknowledged only; sections and segments stay as they are.
    _sim.reply(QStringLiteral("swap_segmentref"), {{"status", "completed"}});
    for (const char* action : {"reject_vocal_segment", "restore_vocal_segment"}) {
        _sim.handle(QString::fromLatin1(action), [this](int client, const Frame& request) {
            const std::pair<std::string, int> vocal{request.value("clip_id", std::string()),
                                                    request.value("segment_index", 0)};
            // One handler serves both actions and tells them apart by the name in the request.
            // Rejecting twice or restoring a vocal that was never rejected changes nothing and
            // still completes.
            if (request.value("action", std::string()) == "reject_vocal_segment")
                _rejectedVocals.insert(vocal);
            else
                _rejectedVocals.erase(vocal);
            _sim.sendReply(client, request, {{"status", "completed"}});
        });
    }
}

void DemoEngine::answerGestures()
{
    // The acknowledgement goes out before the change's own pushes, or after
    // the change when it carries the playback report.
    const auto gesture = [this](const char* action, std::function<void(const Frame& request)> apply) {
        _sim.handle(QString::fromLatin1(action), [this, apply = std::move(apply)](int client, const Frame& request) {
            if (_acksCarryPlayback) {
                apply(request);
                _sim.sendReply(client, request, playbackReply());
                return;
            }
            _sim.sendReply(client, request, FrameFields::success());
            apply(request);
        });
    };
    gesture("transport_play", [this](const Frame&) { setPlaying(true); });
    gesture("transport_pause", [this](const Frame&) { setPlaying(false); });
    gesture("transport_seek_downbeat", [this](const Frame& request) { seek(request.value("downbeat", 0.0)); });
    gesture("set_active_lane", [this](const Frame& request) {
        _activeLane = QString::fromStdString(request.value("lane", std::string("main")));
        _sim.broadcast({{"playback", playbackState()}});
    });
    // The offset counts from the playhead at the time the request is handled, and seek() clamps
    // the result: 10 with an offset of -16 ends at 0, not near the end of the mix.
    gesture("transport_seek_relative",
            [this](const Frame& request) { seek(playheadDownbeat() + request.value("offset_downbeats", 0.0)); });
    for (const char* action : {"extend_vocal_rect", "dismiss_vocal_rect"}) {
        _sim.handle(QString::fromLatin1(action), [this](int client, const Frame& request) {
            // Only the kind of edit is remembered, as material for undo_last_edit; the mix itself
            // is not altered.
            _edits.push_back(request.value("action", std::string()) == "extend_vocal_rect" ? "extend" : "dismiss");
            _sim.sendReply(client, request, FrameFields::success());
        });
    }
    for (const char* action : {"set_theme", "clear_theme", "new_mix"})
        _sim.reply(QString::fromLatin1(action), FrameFields::success());
    _sim.reply(QStringLiteral("switch_to_secondary_main"), FrameFields::success({{"role", "main"}}));
    _sim.handle(QStringLiteral("undo_last_edit"), [this](int client, const Frame& request) {
        if (_edits.empty()) {
            _sim.sendReply(client, request, {{"status", "error"}, {"code", "nothing_to_undo"}, {"message", "nothing to undo"}});
            return;
        }
        // The string is copied before pop_back() destroys the element. Edits come back newest
        // first, one per request, until the list is empty and the error above is sent.
        const std::string kind = _edits.back();
        _edits.pop_back();
        _sim.sendReply(client, request, {{"status", "completed"}, {"undone", {{"kind", kind}}}});
    });
}

// While paused the anchor is the position. While playing, elapsed time is converted at 124 beats a
// minute and 4 beats a downbeat, about 0.517 downbeats a second: an anchor of 10 plus 60 seconds
// gives 10 + 31 = 41. The remainder makes the mix start over, so in a mix of 40 downbeats that is
// 1.
double DemoEngine::playheadDownbeat() const
{
    if (!_playing)
        return _anchorDownbeat;
    const double seconds = static_cast<double>(_sinceAnchor.elapsed()) / 1000.0;
    return std::fmod(_anchorDownbeat + seconds * kBpm / 60.0 / kBeatsPerDownbeat, _totalDownbeats);
}

void DemoEngine::setPlaying(bool playing)
{
    // Repeating the current state sends no broadcasts and leaves the anchor alone.
    if (playing == _playing)
        return;
    // The anchor must be taken before the timer restarts and before _playing flips, since
    // playheadDownbeat() depends on both. Pausing after a minute from 10 would otherwise store 10
    // and lose the 31 downbeats played.
    _anchorDownbeat = playheadDownbeat();
    _sinceAnchor.restart();
    _playing = playing;
    _sim.broadcast(FrameFields::success({{"state", engineState()}}));
    _sim.broadcast({{"playback", playbackState()}});
}

void DemoEngine::seek(double downbeat)
{
    // The end itself is allowed. When paused there, the playhead reads the full length; when
    // playing, the remainder turns it into 0 and the mix starts over.
    _anchorDownbeat = std::clamp(downbeat, 0.0, _totalDownbeats);
    // Without the restart, the time played since the old anchor would be added to the new
    // position. If the seek lands in another section, the next pulse notices and publishes the mix
    // view.
    _sinceAnchor.restart();
    _sim.broadcast({{"playback", playbackState()}});
}

void DemoEngine::answerRemix()
{
    _sim.handle(QStringLiteral("demo_remix"), [this](int client, const Frame& request) {
        _sim.sendReply(client, request, FrameFields::success());
        // Each remix shifts the songs one further than the last: with shift 1, song 15 becomes
        // song 0. The shift is captured by value for the generator's callback.
        const int shift = ++_remixes;
        _sections = atOneTempo(DemoMix::generatedSections(int(_sections.size()), [shift](int song) {
            return librarySongId((song + shift) % kMixSongs);
        }));
        // The prepared segments still describe the old sections at this point, so they are
        // replaced before the view goes out.
        _segments = PreparedMember(DemoMix::segmentFrames(_sections));
        publishMixView();
    });
}

// Clients receive the same mix content as in a reply to get_mix_content, but as an event. The
// playhead inside is read at the moment of the call.
void DemoEngine::publishMixView()
{
    _sim.broadcast({{"event", "mix_view_updated"}, {"mix_content", mixContent()}}, _segments);
}

// Finds the first section starting after the position and steps back one, which needs the sections
// sorted by start. With starts 0, 8 and 16, position 7.9 gives 0, 8 gives 1 and anything from 16
// on gives 2, the end of the mix included. A position before the first start would give -1.
int DemoEngine::sectionAt(double downbeat) const
{
    const auto after = std::upper_bound(_sections.begin(), _sections.end(), downbeat,
                                        [](double value, const DemoMix::Section& section) { return value < section.start; });
    return int(std::distance(_sections.begin(), after)) - 1;
}

// Runs while paused too, so the periodic reports continue and a seek made during a pause still
// leads to a mix view update.
void DemoEngine::pulse()
{
    const double playhead = playheadDownbeat();
    const int section = sectionAt(playhead);
    // Any difference counts, including a jump backwards or the wrap from the last section to the
    // first. Several sections passed within one tick produce a single update.
    if (section != _shownSection) {
        // The engine publishes its view of the mix as the playhead moves on.
        _shownSection = section;
        publishMixView();
    }
    ++_pulses;
    if (_pulses % kPulsesPerPlaybackReport == 0)
        _sim.broadcast({{"playback", playbackState()}});
    if (_pulses % kPulsesPerEngineState == 0)
        _sim.broadcast(FrameFields::success({{"state", engineState()}}));
}

// The bare report, without a status, is what broadcasts send under "playback"; playbackReply()
// adds the success wrapper for direct answers.
DemoEngine::Frame DemoEngine::playbackState() const
{
    return {{"current_downbeat", playheadDownbeat()},
            {"active_lane_id", _activeLane.toStdString()},
            {"bpm", kBpm},
            {"is_playing", _playing}};
}

DemoEngine::Frame DemoEngine::playbackReply() const
{
    return FrameFields::success({{"playback", playbackState()}});
}

DemoEngine::Frame DemoEngine::engineState() const
{
    return {{"audio_state", "ready"},
            {"is_playing", _playing},
            {"play_queued", false},
            {"current_downbeat", playheadDownbeat()},
            {"active_transition", nullptr}};
}

DemoEngine::Frame DemoEngine::engineStateReply() const
{
    return FrameFields::success({{"state", engineState()}});
}

// Position, playing flag, section count and length are read live, while the theme, pool,
// generation and audio values are fixed. Main and vocals share one pool frame.
DemoEngine::Frame DemoEngine::mixStatusReply() const
{
    const Frame pool = {{"pool_loaded", true}, {"clip_count", kMixSongs}, {"rebuilding", false}};
    return FrameFields::success({{"mix_name", kMixName},
                    {"compseg_count", int(_sections.size())},
                    {"total_downbeats", _totalDownbeats},
                    {"theme", {{"description", "Summer evening"}}},
                    {"pool", {{"main", pool}, {"vocals", pool}}},
                    {"collections",
                     {{"main", {{"playlists", Frame::array({"Warm-up"})}}},
                      {"vocals", {{"playlists", Frame::array({"Singalongs"})}}}}},
                    {"generation", {{"mix_running", true}, {"generating", false}, {"surplus", 4}, {"surplus_target", 4}}},
                    {"playback", {{"engine_reachable", true}, {"is_playing", _playing}, {"playhead_downbeat", playheadDownbeat()}}},
                    {"audio", {{"stream_open", true}, {"stream_dead", false}, {"audio_output_degraded", false}, {"audio_state", "ready"}}},
                    {"warm", {{"warm_phase", "warm"}}}});
}

// Whoever sends the result must send _segments with it, as the placeholder has no segment data of
// its own. The directory needs no rebuilding after a remix, because it covers all 16 songs the
// sections can draw on.
DemoEngine::Frame DemoEngine::mixContent() const
{
    // The segments never change, so their text is written once and spliced in.
    return DemoMix::mixContent(PreparedMember::placeholder(), _directory, playheadDownbeat());
}

DemoEngine::Frame DemoEngine::mixContentReply() const
{
    return FrameFields::success({{"mix_content", mixContent()}});
}

// Each band holds a complete reply with its own success wrapper, exactly as the separate requests
// would return it, and nothing is listed as pending.
DemoEngine::Frame DemoEngine::bootStateReply() const
{
    return FrameFields::success({{"bands", {{"mix_status", mixStatusReply()}, {"playback", playbackReply()}, {"queued_drops", queuedDropsReply()}}},
                    {"pending", Frame::array()}});
}

DemoEngine::Frame DemoEngine::capabilitiesReply()
{
    return FrameFields::success({{"supports_transport", true},
                    {"is_loopback", true},
                    {"needs_library_onboarding", false},
                    {"event_name", "Demo night"},
                    {"can_process_now", true},
                    {"capability_probe", "complete"},
                    {"degraded_capabilities", Frame::array()}});
}

// Serves both the direct request and the boot state, so the two agree on an empty queue.
DemoEngine::Frame DemoEngine::queuedDropsReply()
{
    return FrameFields::success({{"queued_drops", Frame::array()},
                    {"clip_directory", Frame::object()},
                    {"identity_warming", false},
                    {"pending", false}});
}

void DemoEngine::answerGuests()
{
    _sim.handle(QStringLiteral("register_guest"), [this](int client, const Frame& request) {
        // A missing secret is compared as an empty string and refused like a wrong one. No record
        // of the guest is kept, so registering again gives the same answer.
        if (request.value("join_secret", std::string()) == kJoinSecret.toStdString()) {
            _sim.sendReply(client, request, FrameFields::success({{"connection_class", "guest"}}));
            return;
        }
        _sim.sendReply(client, request,
                       {{"status", "error"}, {"code", "bad_join_secret"}, {"message", "That join code isn't current."}});
    });
}

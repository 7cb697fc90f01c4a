/*
 * Plays a scripted library scan against the simulated engine, one file per timer tick. The
 * constructor registers the answers; a scan request then enters the scanning phase and starts the
 * timer, and the ticks carry the scan through preparing to finished, where the timer stops. The
 * capability and status replies read the same phase, so they follow the scan without bookkeeping
 * of their own. Scan events go to all clients, while a reply goes to the one that asked.
 */
#include "first_run_scenario.h"

#include "frame_fields.h"

namespace {

const char* const kArtists[] = {"Neon Harbour", "Marlow Keys", "Velvet Static", "Juniper Row", "Signal Bloom"};
const char* const kTitles[] = {"Tidal Lights", "Glass Stairway", "Paper Planes", "Night Drive", "Golden Hour",
                               "Afterglow",    "Slow Orbit",     "Fever Line",   "Blue Hour",   "Open Water"};

}  // namespace

FirstRunScenario::FirstRunScenario(EngineSim& sim, Variant variant, QObject* parent)
    : QObject(parent)
    , _sim(sim)
    , _variant(variant)
{
    // A file takes one tick in each of the two phases, so a scan lasts 2 x 40 x 250 ms = 20 s. The
    // timer stays stopped until startScan.
    _timer.setInterval(kStepMs);
    connect(&_timer, &QTimer::timeout, this, &FirstRunScenario::step);
    // The scripts capture this object, so it has to live as long as the simulator can still call
    // them.
    _sim.handle(QStringLiteral("get_engine_capabilities"),
                [this](int client, const Frame& request) { _sim.sendReply(client, request, capabilitiesReply()); });
    _sim.handle(QStringLiteral("get_scan_status"),
                [this](int client, const Frame& request) { _sim.sendReply(client, request, scanStatusReply()); });
    _sim.handle(QStringLiteral("scan_and_match_library"),
                [this](int client, const Frame& request) { startScan(client, request); });
    _sim.reply(QStringLiteral("start_mix"), FrameFields::success({{"created_new_mix", true}}));
}

QString FirstRunScenario::fileName(int index) const
{
    // The lists have 5 and 10 entries, so names repeat; the number keeps the paths distinct. Index
    // 11 gives artist 1, title 1 and number 12: "/Marlow Keys/12 - Glass Stairway.flac" under the
    // directory.
    const char* artist = kArtists[index % std::size(kArtists)];
    const char* title = kTitles[index % std::size(kTitles)];
    return QString::fromStdString(_directory) + QStringLiteral("/%1/%2 - %3.flac").arg(QString::fromLatin1(artist)).arg(index + 1, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(title));
}

void FirstRunScenario::startScan(int client, const Frame& request)
{
    // A request during a scan joins it: it gets the same progress id and restarts nothing. Once a
    // scan has finished, a new one may start.
    if (_phase == Phase::scanning || _phase == Phase::preparing) {
        _sim.sendReply(client, request, {{"status", "already_running"}, {"progress_event_id", _progressId}});
        return;
    }
    _directory = request.value("directory", std::string("/home/you/Music"));
    _progressId = "first-run-scan-" + std::to_string(++_scans);
    _phase = Phase::scanning;
    _index = 0;
    // The reply goes out before the first event, so the client has the progress id by the time
    // events carry it.
    _sim.sendReply(client, request, {{"status", "started"}, {"progress_event_id", _progressId}});
    push({{"stage", "started"},
          {"total", kFiles},
          {"files_found", kFiles},
          {"directory", _directory},
          {"required_to_mix", kRequiredToMix}});
    _timer.start();
}

void FirstRunScenario::step()
{
    if (_phase == Phase::scanning) {
        ++_index;
        // _index already counts this file, hence the - 1 for its name. Files 5, 10 and so on up to
        // 40 get no_match, a split that must agree with the division in summary().
        push({{"stage", "progress"},
              {"index", _index},
              {"total", kFiles},
              {"file", fileName(_index - 1).toStdString()},
              {"result_status", _index % 5 == 0 ? "no_match" : "matched"}});
        if (_index == kFiles) {
            _phase = Phase::preparing;
            _index = 0;
            push({{"stage", "localize_started"}, {"localizable", kFiles}, {"total", kFiles}});
        }
        return;
    }
    if (_phase != Phase::preparing)
        return;
    ++_index;
    const QString file = fileName(_index - 1);
    // A failing file sends its error and then still counts as progress, so preparing reaches its
    // end in both variants.
    if (_variant == Variant::failing) {
        push({{"stage", "localize_error"}, {"file", file.toStdString()}, {"error_message", kFailureError.toStdString()}});
    }
    push({{"stage", "localize_progress"}, {"index", _index}, {"total", kFiles}, {"file", file.toStdString()}});
    if (_index < kFiles)
        return;
    _timer.stop();
    _phase = Phase::finished;
    Frame completed = summary();
    completed["stage"] = "completed";
    push(std::move(completed));
}

void FirstRunScenario::push(Frame event)
{
    // These two members come first in the frame; an event member of the same name would replace
    // their value.
    Frame frame{{"event", "scan_progress"}, {"progress_event_id", _progressId}};
    for (auto& [key, value] : event.items())
        frame[key] = value;
    _sim.broadcast(frame);
}

FirstRunScenario::Frame FirstRunScenario::summary() const
{
    const bool failing = _variant == Variant::failing;
    // 40 - 40 / 5 = 32 matched and 8 not, the same split the ticks announced.
    const int matched = kFiles - kFiles / 5;
    Frame errors = Frame::array();
    if (failing) {
        for (int index = 0; index < kFiles; ++index)
            errors.push_back({{"file", fileName(index).toStdString()}, {"error", kFailureError.toStdString()}});
    }
    return {{"scanned", kFiles},
            {"files_found", kFiles},
            {"directory", _directory},
            {"matched", matched},
            {"no_match", kFiles - matched},
            {"cataloged", kFiles - matched},
            {"localized", failing ? 0 : kFiles},
            {"errors", failing ? kFiles : 0},
            {"required_to_mix", kRequiredToMix},
            {"ready_to_mix", failing ? 0 : kFiles},
            {"localize_errors", errors}};
}

FirstRunScenario::Frame FirstRunScenario::capabilitiesReply() const
{
    // A rescan leaves the finished phase, so onboarding is reported as needed again until it ends.
    return FrameFields::success({{"supports_transport", true},
                                 {"is_loopback", true},
                                 {"needs_library_onboarding", _phase != Phase::finished},
                                 {"event_name", "Demo night"},
                                 {"can_process_now", true},
                                 {"capability_probe", "complete"},
                                 {"degraded_capabilities", Frame::array()}});
}

FirstRunScenario::Frame FirstRunScenario::scanStatusReply() const
{
    Frame reply = FrameFields::success({{"running", _phase == Phase::scanning || _phase == Phase::preparing}});
    if (_phase == Phase::idle)
        return reply;
    reply["directory"] = _directory;
    reply["progress_event_id"] = _progressId;
    if (_phase == Phase::finished)
        reply["summary"] = summary();
    return reply;
}

/*
 * Keeps a playhead without a ticking timer: the position is an anchor plus the time since it was
 * set, times the speed, wrapped at the total. The constructor registers the handlers with the
 * EngineSim, so the object has to stay alive while they can run. Play, pause and both seeks go
 * through moveTo(), which sets a new anchor and restarts the clock.
 */
#include "demo_transport.h"

#include <cmath>

namespace {

using Frame = DemoTransport::Frame;

const Frame kApplied = {{"status", "success"}};

double numberOr(const Frame& request, const char* key, double fallback)
{
    const auto value = request.find(key);
    return value != request.end() && value->is_number() ? value->get<double>() : fallback;
}

}  // namespace

// Playing starts at once from 0. `totalDownbeats` must be above zero, since each wrap divides by
// it.
DemoTransport::DemoTransport(EngineSim& sim, double downbeatsPerSecond, double totalDownbeats)
    : _sim(sim)
    , _downbeatsPerSecond(downbeatsPerSecond)
    , _totalDownbeats(totalDownbeats)
{
    _sinceAnchor.start();
    acknowledge(QStringLiteral("transport_play"), &DemoTransport::play);
    acknowledge(QStringLiteral("transport_pause"), &DemoTransport::pause);
    acknowledge(QStringLiteral("transport_seek_downbeat"), &DemoTransport::seekDownbeat);
    acknowledge(QStringLiteral("transport_seek_relative"), &DemoTransport::seekRelative);
    acknowledge(QStringLiteral("extend_vocal_rect"), &DemoTransport::recordEdit);
    acknowledge(QStringLiteral("dismiss_vocal_rect"), &DemoTransport::recordEdit);
    for (const char* action : {"set_active_lane", "set_theme", "clear_theme", "new_mix"})
        acknowledge(QString::fromLatin1(action), nullptr);
    _sim.reply(QStringLiteral("switch_to_secondary_main"), {{"status", "success"}, {"role", "main"}});
    _sim.handle(QStringLiteral("undo_last_edit"), [this](int client, const Frame& request) {
        if (_edits.empty()) {
            _sim.sendReply(client, request,
                           {{"status", "error"}, {"code", "nothing_to_undo"}, {"message", "nothing to undo"}});
            return;
        }
        const std::string kind = _edits.back();
        _edits.pop_back();
        _sim.sendReply(client, request, {{"status", "completed"}, {"undone", {{"kind", kind}}}});
    });
}

void DemoTransport::acknowledge(const QString& action, void (DemoTransport::*apply)(const Frame& request))
{
    _sim.handle(action, [this, apply](int client, const Frame& request) {
        // Applied before the reply goes out, so the state is already new when the client hears of
        // it.
        if (apply)
            (this->*apply)(request);
        _sim.sendReply(client, request, kApplied);
    });
}

double DemoTransport::playheadDownbeat() const
{
    // At 2 downbeats a second, 2500 ms after anchor 60 gives 65, or 1 when the total is 64.
    const double moved = _playing ? static_cast<double>(_sinceAnchor.elapsed()) / 1000.0 * _downbeatsPerSecond : 0.0;
    return std::fmod(_anchorDownbeat + moved, _totalDownbeats);
}

void DemoTransport::moveTo(double downbeat)
{
    // fmod keeps the sign, so the total is added and the result wrapped again: with 64, -5 becomes
    // 59 and 70 becomes 6.
    _anchorDownbeat = std::fmod(std::fmod(downbeat, _totalDownbeats) + _totalDownbeats, _totalDownbeats);
    _sinceAnchor.restart();
}

void DemoTransport::play(const Frame&)
{
    // Anchored before `_playing` turns true; otherwise the time spent paused would count as
    // movement.
    moveTo(playheadDownbeat());
    _playing = true;
}

void DemoTransport::pause(const Frame&)
{
    // Read while `_playing` still holds, or the distance covered since the anchor would be lost.
    moveTo(playheadDownbeat());
    _playing = false;
}

void DemoTransport::seekDownbeat(const Frame& request) { moveTo(numberOr(request, "downbeat", playheadDownbeat())); }

void DemoTransport::seekRelative(const Frame& request)
{
    moveTo(playheadDownbeat() + numberOr(request, "offset_downbeats", 0.0));
}

void DemoTransport::recordEdit(const Frame& request)
{
    _edits.push_back(request.value("action", std::string()) == "extend_vocal_rect" ? "extend" : "dismiss");
}

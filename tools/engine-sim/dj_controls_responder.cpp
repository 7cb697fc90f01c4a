/*
 * Holds one optional target tempo and answers both requests with reading(), so a set is confirmed
 * in the form a get returns.
 */
#include "dj_controls_responder.h"

void DjControlsResponder::serve(EngineSim& sim)
{
    sim.handle(QStringLiteral("get_target_bpm"), [this, &sim](int client, const EngineSim::Frame& request) {
        sim.sendReply(client, request, reading());
    });
    sim.handle(QStringLiteral("set_target_bpm"), [this, &sim](int client, const EngineSim::Frame& request) {
        // A missing, null or non-numeric value goes back to auto.
        const auto target = request.find("target_bpm");
        if (target != request.end() && target->is_number())
            _target = target->get<double>();
        else
            _target.reset();
        sim.sendReply(client, request, reading());
    });
}

EngineSim::Frame DjControlsResponder::reading() const
{
    EngineSim::Frame reply = {{"status", "success"}};
    if (_target) {
        reply["target_bpm"] = *_target;
        reply["mode"] = "fixed";
    } else {
        // Sent as null so the key is present in both modes.
        reply["target_bpm"] = nullptr;
        reply["mode"] = "auto";
    }
    return reply;
}

#pragma once

#include "demo_transport.h"
#include "engine_sim.h"

// A small engine state for `make run`: one demo mix of a few sections that
// plays on a loop, answering the link's own requests (the cold-open burst,
// the heartbeat, the mix status, the boot state and the update check) and
// the support actions. Its transport acknowledges every gesture and moves
// the playhead. Other actions are refused with "unsupported_action".
class DemoEngine final {
public:
    explicit DemoEngine(EngineSim& sim);

private:
    using Frame = EngineSim::Frame;

    [[nodiscard]] double playheadDownbeat() const;
    [[nodiscard]] Frame playbackReply() const;
    [[nodiscard]] Frame engineStateReply() const;
    [[nodiscard]] Frame mixStatusReply() const;
    [[nodiscard]] Frame mixContentReply() const;
    [[nodiscard]] Frame bootStateReply() const;
    [[nodiscard]] static Frame capabilitiesReply();
    [[nodiscard]] static Frame queuedDropsReply();

    EngineSim& _sim;
    DemoTransport _transport;
};

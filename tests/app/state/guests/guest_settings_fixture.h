#pragma once

#include "services/guests/guest_settings_requests.h"
#include "support/engine_link_fixture.h"

// The guest settings' requests over a link connected to `engine_sim`.
class GuestSettingsFixture : public EngineLinkFixture {
protected:
    using Frame = EngineSim::Frame;

    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
    }

    // The engine answers `action` with `reply` from now on.
    void answer(const char* action, Frame reply)
    {
        sim.handle(QString::fromLatin1(action), [this, reply](int client, const Frame& request) {
            sim.sendReply(client, request, reply);
        });
    }

    GuestSettingsRequests requests{service};
};

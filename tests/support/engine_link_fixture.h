#pragma once

#include "engine_sim.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

namespace TestSupport {

// How a request started by a test ended, once `done`.
struct RequestOutcome {
    std::optional<EngineFrame> reply;
    std::exception_ptr error;
    bool done = false;

    // The error's type is `E` (false while running or after a reply).
    template <typename E>
    [[nodiscard]] bool failedWith() const
    {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

// Lets a request run on its own; the outcome fills in when it ends.
std::shared_ptr<RequestOutcome> startRequest(QCoro::Task<EngineFrame> request);

// No frame is on its way between `link` and `sim`: each has read every frame
// the other sent on their connection (true while they have none). A test
// that moves a virtual clock waits for this first, since the link's socket
// reads on a thread of its own and a reply takes a few turns to come back.
[[nodiscard]] bool linkSettled(const EngineSim& sim, const WebSocketService& link);

}  // namespace TestSupport

// The engine client on a virtual clock against `engine_sim` over a real
// loopback socket, with the log captured and `MixStore` fed by the link.
// Real time only carries the frames; every timer of the client waits for
// the test to move the clock.
class EngineLinkFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Dials the engine and waits until the hand-shake completed.
    void connectToSim();
    // Dials the engine with no library onboarding pending, so no capability
    // re-probe follows, and waits until it received the cold-open burst.
    void connectPastColdOpen();
    // The usual host: no library onboarding pending, heartbeats answered,
    // and the hand-shake completed.
    void connectHost();
    // Waits (in real time) until the engine has received `count` frames.
    [[nodiscard]] bool waitForReceived(std::size_t count);
    // Processes events until `condition` holds, moving the virtual clock to
    // each timer due within `stepMs` once no frame is on its way between the
    // link and the engine (the socket reads on a thread of its own, so a reply
    // takes a few turns to come back); false after `TestSupport::kDeadlineMs`
    // of real time.
    template <typename Condition>
    bool driveUntil(Condition condition, qint64 stepMs);
    // Every frame either side sent has been read by the other, and no hand-shake
    // is under way (one that has not ended after `kHandshakeWaitMs` of real time
    // counts as stuck).
    [[nodiscard]] bool linkSettled(const QElapsedTimer& handshakeWait) const;
    // Waits until the client has taken in the engine's answer to the last
    // request of `action` it sent (its reply reached the link).
    [[nodiscard]] bool waitForAnswered(const QString& action);
    // `action` of each frame the engine received, in order.
    [[nodiscard]] std::vector<std::string> receivedActionNames() const;
    // Lets the event loop run for a short real time, for checks that something did not happen.
    static void settle();
    // Sends a frame from the engine and waits until the link has read it;
    // the clock moves on by 1 ms first, so its arrival shows in the link.
    void push(const EngineSim::Frame& frame);
    // The engine answers every heartbeat with a playback report.
    void answerHeartbeats();
    // Moves the clock on by `ms` (whole heartbeats) one beat at a time,
    // waiting each time until the beat's answer came in, so the link never
    // looks silent; false when an answer did not come within the deadline.
    [[nodiscard]] bool advanceAnsweringBeats(qint64 ms);

    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    MixStore mixStore;
    EngineSim sim;
    WebSocketService service{clock, hostIdentity};
    MixStoreFeed mixFeed{service, mixStore};
    CapabilityReprobe capabilityReprobe{service, mixStore};
};

template <typename Condition>
bool EngineLinkFixture::driveUntil(Condition condition, qint64 stepMs)
{
    QElapsedTimer handshakeWait;
    return TestSupport::waitUntil([&] {
        if (condition())
            return true;
        const bool midHandshake = service.hasChannel() && !service.isConnected();
        if (!midHandshake)
            handshakeWait.invalidate();
        else if (!handshakeWait.isValid())
            handshakeWait.start();
        if (linkSettled(handshakeWait)) {
            const qint64 due = clock.nextDueInUs();
            if (due >= 0 && due <= stepMs * 1000)
                clock.advanceUs(due);
        }
        return condition();
    });
}

#pragma once

#include "models/guests/guest_access_reply.h"
#include "models/guests/host_wifi.h"
#include "models/guests/paired_device.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QList>

#include <chrono>
#include <optional>

class WebSocketService;

// What the host's guest settings ask of the engine: whether guests may join,
// the join secret, and the devices paired with the engine.
//
// A reply whose "status" is not "success" is a refusal whose code is the
// reply's "error", else its "code", and whose detail is its "message".
class GuestSettingsRequests final {
public:
    static constexpr std::chrono::milliseconds kGuestAccessTimeout{10'000};

    explicit GuestSettingsRequests(WebSocketService& link) : _link(link) {}

    [[nodiscard]] bool isConnected() const;

    QCoro::Task<EngineResult<GuestAccessReply>> getGuestAccessState();
    QCoro::Task<EngineResult<GuestAccessReply>> setGuestsAllowed(bool allowed);
    QCoro::Task<EngineResult<GuestAccessReply>> regenerateJoinSecret();

    // The devices in the engine's order. One unreadable entry makes the
    // whole reply malformed; the failure's detail says which and why.
    QCoro::Task<EngineResult<QList<PairedDevice>>> getPairedDevices();
    // How many pairings were revoked, when the engine said.
    QCoro::Task<EngineResult<std::optional<qint64>>> revokePairings();
    // The computer's Wi-Fi as the engine read it; none when the engine gave
    // no answer (a refusal or a failed request).
    QCoro::Task<std::optional<HostWifi>> getHostWifi();

private:
    QCoro::Task<EngineResult<GuestAccessReply>> guestAccessAction(OrderedJson frame);

    WebSocketService& _link;
};

/*
 * Registers handlers that answer guest settings requests from the responder's members and change
 * those members in place. A reply is built when its request arrives, so later queries show the
 * effect of earlier changes. Guests and devices can only go away here: allowing guests again does
 * not bring the count back.
 */
#include "guest_settings_responder.h"

#include "frame_fields.h"

namespace {

using Frame = EngineSim::Frame;

}  // namespace

void GuestSettingsResponder::serve(EngineSim& sim)
{
    const auto answer = [&sim](const char* action, auto build) {
        // The script keeps its own copy of build, which is a parameter that ends with this call;
        // the simulator is held by reference.
        sim.handle(QString::fromLatin1(action), [&sim, build](int client, const Frame& request) {
            sim.sendReply(client, request, build(request));
        });
    };
    answer("get_guest_access_state", [this](const Frame&) { return accessState(); });
    answer("set_guests_allowed", [this](const Frame& request) {
        // Without "allowed" the current setting stays. The state is read after this, so the reply
        // shows the new value.
        _guestsAllowed = request.value("allowed", _guestsAllowed);
        Frame reply = accessState();
        if (!_guestsAllowed) {
            // The count is reported before it is zeroed: turning guests off twice gives 2, then 0.
            reply["disconnected_guests"] = _connectedGuests;
            _connectedGuests = 0;
        }
        return reply;
    });
    answer("regen_join_secret", [this](const Frame&) {
        // The counter starts at 1, so the first renewed secret ends in 2.
        _joinSecret = "demo-join-secret-" + std::to_string(++_secretsIssued);
        Frame reply = accessState();
        reply["disconnected_guests"] = _connectedGuests;
        _connectedGuests = 0;
        return reply;
    });
    answer("get_paired_devices", [this](const Frame&) { return FrameFields::success({{"devices", devices()}}); });
    answer("revoke_pairings", [this](const Frame&) {
        const int revoked = int(_devices.size());
        _devices.clear();
        return FrameFields::success({{"revoked", revoked}});
    });
    answer("get_wifi_qr_payloads", [](const Frame&) {
        return FrameFields::success({{"wifi", {{"available", true}, {"ssid", "Demo Venue"}, {"password", "demo-wifi-pass"}}}});
    });
}

Frame GuestSettingsResponder::accessState() const
{
    return FrameFields::success({{"guests_allowed", _guestsAllowed},
                                 {"join_secret", _joinSecret},
                                 {"host_install_id", _hostInstallId},
                                 {"all_host", false}});
}

Frame GuestSettingsResponder::devices() const
{
    Frame list = Frame::array();
    for (const Device& device : _devices) {
        Frame entry{{"pairing_id", device.pairingId}, {"stale", device.stale}};
        // Empty texts are left out of the entry: the second device starts with neither device_guid
        // nor last_seen.
        if (!device.deviceGuid.empty())
            entry["device_guid"] = device.deviceGuid;
        if (!device.created.empty())
            entry["created"] = device.created;
        if (!device.lastSeen.empty())
            entry["last_seen"] = device.lastSeen;
        list.push_back(std::move(entry));
    }
    return list;
}

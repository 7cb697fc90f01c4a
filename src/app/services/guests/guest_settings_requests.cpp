/*
 * Asks the engine for the host's guest settings and turns each JSON reply into a typed result. The
 * guest access calls build a frame for guestAccessAction, while the device list and the revocation
 * send their own. These requests pass through acceptedReply, which separates a success from a
 * refusal before any payload is read. The Wi-Fi call goes through GuestRequests instead and
 * reports a missing answer as none, not as a failure. The readers at the top treat most absent or
 * wrongly typed members as unknown, but a device entry must have its id and its stale flag.
 */
#include "services/guests/guest_settings_requests.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_requests.h"
#include "utils/json_type_names.h"
#include "utils/utc_timestamp.h"

#include <QCoro/QCoroTask>

#include <simdjson.h>

namespace {

// The refusal as these settings read it: the code is "error", else "code".
EngineFailure guestSettingsRefusal(const EngineFrame& reply)
{
    // "code" is read only when "error" yields no text, so "error" wins when a reply has both.
    std::optional<QString> code = reply.text("error");
    if (!code)
        code = reply.text("code");
    return EngineFailure::refused(ReplyFailure(std::move(code), reply.text("status"), reply.text("message")),
                                  reply.toJsonText());
}

// None stands for an absent member and for one of another type, so a caller can tell "the engine
// said false" from "the engine did not say".
std::optional<bool> boolMember(const EngineFrame& reply, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reply.member(key);
    if (!value || !value->is_bool())
        return std::nullopt;
    return bool(value->get_bool().value());
}

GuestAccessReply guestAccessOf(const EngineFrame& reply)
{
    GuestAccessReply read;
    read.guestsAllowed = boolMember(reply, "guests_allowed");
    read.joinSecret = reply.nonEmptyText("join_secret");
    read.hostInstallId = reply.nonEmptyText("host_install_id");
    read.allHost = boolMember(reply, "all_host");
    read.disconnectedGuests = reply.integer("disconnected_guests");
    // guestsAllowed is an optional here, so the test is whether it was given, not whether it is
    // true: a reply that forbids guests can still be complete. The two texts are tested for their
    // type, separately from the non-empty reads above.
    read.complete = read.guestsAllowed && reply.isText("join_secret") && reply.isText("host_install_id");
    return read;
}

// Names the JSON type found, for failure details; a missing member reads as "nothing".
QString typeText(std::optional<simdjson::dom::element> value)
{
    return value ? QString::fromUtf8(JsonTypeNames::of(*value)) : QStringLiteral("nothing");
}

// An absent, non-text, empty or unparseable time gives none and does not fail the device it
// belongs to.
std::optional<QDateTime> localTimeOf(simdjson::dom::object entry, std::string_view key)
{
    std::string_view text;
    if (entry[key].get_string().get(text) != simdjson::SUCCESS || text.empty())
        return std::nullopt;
    const std::optional<qint64> epochUs = UtcTimestamp::parse(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!epochUs)
        return std::nullopt;
    // The parsed value is in microseconds and Qt takes milliseconds, so 1500000 becomes 1500; the
    // rest below a millisecond is dropped. The result is in local time.
    return QDateTime::fromMSecsSinceEpoch(*epochUs / 1000);
}

// Reads one row of the list. An object with a non-empty pairing_id and a boolean stale is
// required; the guid and both times may be missing. The id is read first so that the later error
// can name the row.
Expected<PairedDevice, QString> pairedDeviceOf(simdjson::dom::element value)
{
    simdjson::dom::object entry;
    if (value.get_object().get(entry) != simdjson::SUCCESS)
        return QStringLiteral("a devices entry is %1, not an object").arg(typeText(value));
    std::string_view pairingId;
    if (entry["pairing_id"].get_string().get(pairingId) != simdjson::SUCCESS || pairingId.empty())
        return QStringLiteral("a devices entry has no pairing_id — the list could not name which record a row stands for");
    PairedDevice device;
    device.pairingId = QString::fromUtf8(pairingId.data(), qsizetype(pairingId.size()));
    simdjson::dom::element stale;
    // `stale` is filled only when the lookup succeeds, so the error text below passes nullopt for
    // an absent flag and does not inspect the unset element.
    const bool hasStale = entry["stale"].get(stale) == simdjson::SUCCESS;
    if (!hasStale || !stale.is_bool())
        return QStringLiteral("devices entry %1 has no `stale` flag (got %2)")
                              .arg(device.pairingId, typeText(hasStale ? std::optional(stale) : std::nullopt));
    device.stale = stale.get_bool().value();
    std::string_view guid;
    if (entry["device_guid"].get_string().get(guid) == simdjson::SUCCESS && !guid.empty())
        device.deviceGuid = QString::fromUtf8(guid.data(), qsizetype(guid.size()));
    device.created = localTimeOf(entry, "created");
    device.lastSeen = localTimeOf(entry, "last_seen");
    return device;
}

// Keeps the reply's order and stops at the first entry that cannot be read. An empty array is a
// valid answer and gives an empty list; only a missing or non-array "devices" is an error.
Expected<QList<PairedDevice>, QString> pairedDevicesOf(const EngineFrame& reply)
{
    const std::optional<simdjson::dom::element> list = reply.member("devices");
    simdjson::dom::array entries;
    if (!list || list->get_array().get(entries) != simdjson::SUCCESS)
        return QStringLiteral("the reply carried no devices list (got %1)").arg(typeText(list));
    QList<PairedDevice> devices;
    devices.reserve(qsizetype(entries.size()));
    for (simdjson::dom::element value : entries) {
        Expected<PairedDevice, QString> device = pairedDeviceOf(value);
        if (!device)
            return device.error();
        devices.append(std::move(*device));
    }
    return devices;
}

// The reply when "success"; otherwise the refusal or the failure.
QCoro::Task<EngineResult<EngineFrame>> acceptedReply(QCoro::Task<EngineFrame> request)
{
    auto answer = replyOf(std::move(request));
    EngineResult<EngineFrame> reply = co_await std::move(answer);
    // A request that already failed is passed on untouched. Only a reply that arrived without
    // success is turned into a refusal.
    if (reply && !isSuccessReply(*reply))
        co_return guestSettingsRefusal(*reply);
    co_return reply;
}

}  // namespace

bool GuestSettingsRequests::isConnected() const
{
    return _link.isConnected();
}

QCoro::Task<EngineResult<GuestAccessReply>> GuestSettingsRequests::getGuestAccessState()
{
    return guestAccessAction({{"action", "get_guest_access_state"}});
}

QCoro::Task<EngineResult<GuestAccessReply>> GuestSettingsRequests::setGuestsAllowed(bool allowed)
{
    return guestAccessAction({{"action", "set_guests_allowed"}, {"allowed", allowed}});
}

QCoro::Task<EngineResult<GuestAccessReply>> GuestSettingsRequests::regenerateJoinSecret()
{
    return guestAccessAction({{"action", "regen_join_secret"}});
}

// Common path of the three guest access actions: each answers with the same state members, so one
// reader serves them all. It sets its own timeout of 10000 ms, where the other requests here name
// none.
QCoro::Task<EngineResult<GuestAccessReply>> GuestSettingsRequests::guestAccessAction(OrderedJson frame)
{
    auto answer = acceptedReply(_link.sendRequest(std::move(frame), kGuestAccessTimeout));
    const EngineResult<EngineFrame> reply = co_await std::move(answer);
    if (!reply)
        co_return reply.error();
    co_return guestAccessOf(*reply);
}

QCoro::Task<EngineResult<QList<PairedDevice>>> GuestSettingsRequests::getPairedDevices()
{
    auto answer = acceptedReply(_link.sendRequest(OrderedJson{{"action", "get_paired_devices"}}));
    const EngineResult<EngineFrame> reply = co_await std::move(answer);
    if (!reply)
        co_return reply.error();
    Expected<QList<PairedDevice>, QString> devices = pairedDevicesOf(*reply);
    // The engine accepted the request but its payload cannot be used, so this is reported as
    // malformed and not as a refusal.
    if (!devices)
        co_return EngineFailure(EngineFailure::Code::malformed, devices.error());
    co_return std::move(*devices);
}

QCoro::Task<EngineResult<std::optional<qint64>>> GuestSettingsRequests::revokePairings()
{
    auto answer = acceptedReply(_link.sendRequest(OrderedJson{{"action", "revoke_pairings"}}));
    const EngineResult<EngineFrame> reply = co_await std::move(answer);
    if (!reply)
        co_return reply.error();
    // An accepted reply without a readable count is still a success, one that holds none.
    co_return reply->integer("revoked");
}

QCoro::Task<std::optional<HostWifi>> GuestSettingsRequests::getHostWifi()
{
    // The helper lives in this coroutine's frame, so it stays alive until the awaited task has
    // finished.
    GuestRequests requests(_link);
    QCoro::Task<std::optional<EngineFrame>> asking = requests.getWifiQrPayloads();
    const std::optional<EngineFrame> reply = co_await asking;
    if (!reply)
        co_return std::nullopt;
    HostWifi wifi;
    const std::optional<EngineFrame> read = reply->memberFrame("wifi");
    // The engine did answer, so a reply without a "wifi" object gives a default HostWifi; none is
    // kept for no answer at all.
    if (!read)
        co_return wifi;
    const std::optional<simdjson::dom::element> available = read->member("available");
    // Only a JSON true counts as available; an absent member or another type gives false.
    wifi.available = available && available->is_bool() && available->get_bool().value();
    wifi.ssid = read->text("ssid").value_or(QString());
    wifi.password = read->text("password").value_or(QString());
    wifi.reason = read->nonEmptyText("reason");
    co_return wifi;
}

/*
 * Builds one JSON frame for each engine request, awaits the reply over the link and decodes what
 * the caller needs. Replies are judged differently: song changes throw on a refusal, the pairing
 * challenge insists on success and a nonce, and the plain list reads look only at their members.
 * The object and its link must outlive a running task, since the coroutines reach the link through
 * this object.
 */
#include "services/guests/guest_requests.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/success_reply.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/argument_error.h"
#include "utils/format_error.h"
#include "utils/json_value_text.h"
#include "utils/json_writer.h"
#include "utils/ordered_json_of.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

// A list of texts; empty when absent or null, `FormatError` when not a list.
QStringList textListOf(const EngineFrame& reply, std::string_view key, const char* action)
{
    const std::optional<simdjson::dom::element> value = reply.member(key);
    if (!value || value->is_null())
        return {};
    // Tested before the array is taken out below, because value_unsafe() does no check of its own.
    if (!value->is_array())
        throw FormatError(QString::fromLatin1(action) + QStringLiteral(": ") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                          + QStringLiteral(" is not a list"));
    return jsonValueTexts(value->get_array().value_unsafe());
}

// Leaves the key out altogether when there is no value, rather than sending null.
void putOptional(OrderedJson& frame, const char* key, const std::optional<QString>& value)
{
    if (value)
        frame[key] = JsonWriter::utf8(*value);
}

}  // namespace

QCoro::Task<RegisterGuestResult> GuestRequests::registerGuest(RegisterGuestArgs args)
{
    // A pairing id is enough by itself. As this is a coroutine, the exception is kept in the task
    // and reaches the caller when it is awaited.
    if (!args.guid && !args.accountSub && !args.pairingId) {
        throw ArgumentError(QStringLiteral("guid"), QStringLiteral("null"),
                            QStringLiteral("register_guest needs an identity: pass guid or accountSub (or a pairingId, "
                                           "which IS the identity)"));
    }
    // The action and join secret are in every frame; the six fields below go in only when given,
    // so the engine sees which kind of identity is used.
    OrderedJson frame{{"action", "register_guest"}, {"join_secret", JsonWriter::utf8(args.joinSecret)}};
    putOptional(frame, "guid", args.guid);
    putOptional(frame, "account_sub", args.accountSub);
    putOptional(frame, "host_proof", args.hostProof);
    putOptional(frame, "pairing_id", args.pairingId);
    putOptional(frame, "pairing_hmac", args.pairingHmac);
    putOptional(frame, "pairing_pubkey", args.pairingPubkey);
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    co_return RegisterGuestResult::fromReply(reply.object());
}

QCoro::Task<QString> GuestRequests::getPairChallenge(QString pairingId)
{
    OrderedJson frame{{"action", "get_pair_challenge"}, {"pairing_id", JsonWriter::utf8(pairingId)}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    // A "success" without a usable nonce falls through to the error below, so the caller never
    // gets an empty challenge.
    if (reply.text("status") == QStringLiteral("success")) {
        if (std::optional<QString> nonce = reply.nonEmptyText("nonce"))
            co_return *nonce;
    }
    // Prefers the reply's code as the reason and falls back to its status when there is no code to
    // quote.
    const QString reason = reply.memberExcerpt("code").value_or(reply.memberShown("status"));
    throw StateError(QStringLiteral("get_pair_challenge did not return a challenge: ") + reason);
}

QCoro::Task<std::optional<QString>> GuestRequests::engineInstallId()
{
    OrderedJson frame{{"action", "get_engine_state"}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    // Read without a look at the status, because a refused read can carry the id as well.
    co_return reply.nonEmptyText("host_install_id");
}

QCoro::Task<EngineFrame> GuestRequests::getRequestPageState()
{
    OrderedJson frame{{"action", "get_request_page_state"}, {"accept_chunked", true}};
    // Waits up to two minutes for this reply, and returns the frame undecoded.
    co_return co_await _link.sendRequest(std::move(frame), kRequestPageStateTimeout);
}

QCoro::Task<QStringList> GuestRequests::getRequests(QString collection)
{
    OrderedJson frame{{"action", "get_requests"}, {"collection", JsonWriter::utf8(collection)}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    // A reply without "clip_ids" gives an empty list, whatever its status.
    co_return textListOf(reply, "clip_ids", "get_requests");
}

QCoro::Task<GuestRequests::CollectionState> GuestRequests::getCollectionState(QString collection)
{
    OrderedJson frame{{"action", "get_collection_state"}, {"collection", JsonWriter::utf8(collection)}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    CollectionState state;
    state.clipDirectory = reply.memberFrame("clip_directory");
    state.clipIds = textListOf(reply, "clip_ids", "get_collection_state");
    state.playedIds = textListOf(reply, "played_ids", "get_collection_state");
    const std::optional<simdjson::dom::element> loaded = reply.member("pool_loaded");
    // Only an explicit false counts as not loaded. A missing, null or non-boolean member leaves it
    // true, and the kind is tested first so that taking the value cannot fail.
    state.poolLoaded = !(loaded && loaded->is_bool() && !loaded->get_bool().value());
    co_return state;
}

QCoro::Task<QStringList> GuestRequests::addRequest(QString clipId, QString collection)
{
    co_return co_await changeRequest("add_request", std::move(clipId), std::move(collection));
}

QCoro::Task<QStringList> GuestRequests::removeRequest(QString clipId, QString collection)
{
    co_return co_await changeRequest("remove_request", std::move(clipId), std::move(collection));
}

// Shared by adding and removing, which differ only in the action. The action is a bare pointer
// read again after the wait, so it must be a string literal or live as long.
QCoro::Task<QStringList> GuestRequests::changeRequest(const char* action, QString clipId, QString collection)
{
    OrderedJson frame{{"action", action}, {"clip_id", JsonWriter::utf8(clipId)}, {"collection", JsonWriter::utf8(collection)}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    // Must come before decoding, or a refusal without "clip_ids" would look like a collection with
    // no songs.
    WebSocketService::throwIfRequestRefused(reply, QString::fromLatin1(action), clipId);
    co_return textListOf(reply, "clip_ids", action);
}

QCoro::Task<std::optional<EngineFrame>> GuestRequests::getWifiQrPayloads()
{
    OrderedJson frame{{"action", "get_wifi_qr_payloads"}};
    co_return co_await successReplyOrNone(_link, std::move(frame), EngineRequests::kDefaultTimeout);
}

/*
 * Turns two kinds of engine push into Qt signals and connects those signals to the request store
 * when there is one. A state change is announced without reading its frame, while a request event
 * is sorted by its type first. Fulfilled events carry their details to the store, and playing
 * events are reported as a plain state change.
 */
#include "services/guests/song_request_feed.h"

#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "state/request_store.h"
#include "utils/app_log.h"
#include "utils/format_error.h"

#include <simdjson.h>

SongRequestFeed::SongRequestFeed(WebSocketService& link, RequestStore* store, QObject* parent)
    : QObject(parent)
{
    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(QStringLiteral("request_state_changed"), this, [this](const EngineFrame&) {
        emit requestStateChanged();
        return true;
    });
    subscriptions.subscribe(QStringLiteral("request_event"), this, [this](const EngineFrame& frame) {
        readRequestEvent(frame);
        return true;
    });
    // Without a store the subscriptions still run and the signals are still emitted for other
    // listeners.
    if (store) {
        QObject::connect(this, &SongRequestFeed::requestStateChanged, store, &RequestStore::onRequestStateChanged);
        QObject::connect(this, &SongRequestFeed::requestFulfilled, store, &RequestStore::recordFulfilledEvent);
    }
}

void SongRequestFeed::readRequestEvent(const EngineFrame& frame)
{
    const std::optional<QString> type = frame.text("event_type");
    const std::optional<QString> collection = frame.text("collection");
    const std::optional<QString> clipId = frame.text("clip_id");
    // A fulfilled event lacking its collection or clip id matches neither this branch nor the
    // next, so it is logged and dropped.
    if (type == QStringLiteral("fulfilled") && collection && clipId) {
        std::optional<double> fulfilledAt;
        // Whole numbers count too and are converted to double.
        if (const std::optional<simdjson::dom::element> value = frame.member("fulfilled_at"); value && value->is_number())
            fulfilledAt = value->get_double().value();
        // The time may be left out, but one given as something other than a number is an error.
        // Throwing comes before the emit, so the store never records such an event.
        if (!fulfilledAt && frame.memberText("fulfilled_at"))
            throw FormatError(QStringLiteral("request_event `fulfilled_at` is not a number (got ")
                              + frame.memberShown("fulfilled_at") + QStringLiteral(")"));
        emit requestFulfilled(*collection, *clipId, fulfilledAt);
    } else if (type == QStringLiteral("playing")) {
        // Needs no collection or clip id, since the signal carries neither.
        emit requestStateChanged();
    } else {
        AppLog::w(kLinkLogTag, QStringLiteral("dropping unparseable request_event push (event_type=") + frame.memberShown("event_type")
                            + QStringLiteral(", collection=") + frame.memberShown("collection") + QStringLiteral(", clip_id=")
                            + frame.memberShown("clip_id") + QStringLiteral(")"));
    }
}

/*
 * Wires the request store's load, add and remove callbacks to coroutines that call GuestRequests.
 * A load first asks for the whole page in one request. If the engine answers that it does not know
 * the action, the page is assembled from four smaller requests; any other unusable reply throws.
 * GuestRequests is held by pointer throughout, so it must outlive every task started here.
 */
#include "services/guests/request_store_requests.h"

#include "models/guests/request_page_state.h"
#include "services/guests/guest_requests.h"
#include "utils/app_log.h"

#include <QCoroTask>
#include <simdjson.h>

#include <stdexcept>

namespace {

// Needs both an error status and the phrase in the message, in any letter case, so that other
// errors are not mistaken for an engine lacking the action.
bool isUnknownAction(const EngineFrame& reply)
{
    return reply.text("status") == QStringLiteral("error")
           && reply.text("message").value_or(QString()).toLower().contains(QStringLiteral("unknown action"));
}

// For an engine without the one-call page state: four requests, one after another.
QCoro::Task<RequestPageState> loadLegacyRequestPage(GuestRequests* requests)
{
    const QString main = QStringLiteral("main");
    const QString vocals = QStringLiteral("vocals");
    const GuestRequests::CollectionState mainState = co_await requests->getCollectionState(main);
    const GuestRequests::CollectionState vocalsState = co_await requests->getCollectionState(vocals);
    const QStringList mainRequests = co_await requests->getRequests(main);
    const QStringList vocalsRequests = co_await requests->getRequests(vocals);
    // Only the main lane is given its played ids; the vocals lane gets an empty list whatever its
    // state holds.
    const auto lane = [](const GuestRequests::CollectionState& state, const QStringList& requestedIds, bool mainLane) {
        // The object is a view into the parsed document held by `state`, so it must be used while
        // that state is alive, as it is within this call.
        const std::optional<simdjson::dom::object> directory =
            state.clipDirectory ? std::optional(state.clipDirectory->object()) : std::nullopt;
        return RequestLane::fromCollection(state.clipIds, requestedIds, mainLane ? state.playedIds : QStringList(),
                                           directory, state.poolLoaded);
    };
    co_return RequestPageState{lane(mainState, mainRequests, true), lane(vocalsState, vocalsRequests, false)};
}

QCoro::Task<RequestPageState> loadRequestPage(GuestRequests* requests)
{
    const EngineFrame reply = co_await requests->getRequestPageState();
    // One lane is enough for a page. A success with neither lane is no page and ends in the throw
    // below.
    if (reply.text("status") == QStringLiteral("success") && (reply.member("main") || reply.member("vocals")))
        co_return RequestPageState::fromReply(reply.object());
    if (isUnknownAction(reply)) {
        AppLog::i(QStringLiteral("requests"), QStringLiteral("get_request_page_state unavailable on this server (")
                                                  + reply.memberShown("message")
                                                  + QStringLiteral(") — falling back to the legacy four-call load"));
        co_return co_await loadLegacyRequestPage(requests);
    }
    const QString why = reply.memberExcerpt("message").value_or(reply.memberShown("status"));
    // Thrown inside the coroutine, so it reaches whoever awaits the load, not the code that only
    // started it. The message falls back to the status when the reply gave none.
    throw std::runtime_error((QStringLiteral("get_request_page_state failed: ") + why).toStdString());
}

// The strings are taken by value so that the coroutine's frame owns them, whatever happens to the
// caller's copies while it is suspended.
QCoro::Task<void> sendRequestChange(GuestRequests* requests, bool adding, QString clipId, QString lane)
{
    if (adding)
        co_await requests->addRequest(std::move(clipId), std::move(lane));
    else
        co_await requests->removeRequest(std::move(clipId), std::move(lane));
}

}  // namespace

RequestStore::Requests requestStoreRequests(GuestRequests& requests)
{
    RequestStore::Requests wired;
    // The lambdas are not coroutines themselves: each passes the pointer on to one and returns its
    // task, so a running task does not depend on the lambda's captures.
    wired.loadPage = [&requests] { return loadRequestPage(&requests); };
    wired.add = [&requests](QString clipId, QString lane) {
        return sendRequestChange(&requests, true, std::move(clipId), std::move(lane));
    };
    wired.remove = [&requests](QString clipId, QString lane) {
        return sendRequestChange(&requests, false, std::move(clipId), std::move(lane));
    };
    return wired;
}

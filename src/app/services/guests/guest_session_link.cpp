/*
 * Fits the WebSocketService to the set of callbacks a guest session store works through, so the
 * store need not call the link directly. Requests pass through small coroutines that each build a
 * GuestRequests for one call. The callbacks keep a bare reference or pointer, so the link must
 * outlive them and their running tasks.
 */
#include "services/guests/guest_session_link.h"

#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_requests.h"

#include <QCoroTask>

namespace {

QCoro::Task<RegisterGuestResult> registerGuestOn(WebSocketService* link, RegisterGuestArgs args)
{
    // Lives in this coroutine's frame until the reply is in; the request reads its link through
    // this object after being suspended.
    GuestRequests requests(*link);
    co_return co_await requests.registerGuest(std::move(args));
}

QCoro::Task<QString> pairChallengeOn(WebSocketService* link, QString pairingId)
{
    GuestRequests requests(*link);
    co_return co_await requests.getPairChallenge(std::move(pairingId));
}

QCoro::Task<std::optional<QString>> engineInstallIdOn(WebSocketService* link)
{
    GuestRequests requests(*link);
    co_return co_await requests.engineInstallId();
}

// An exception_ptr does not show its type, so the error is thrown again and sorted by the catch
// clauses. It must not be null.
bool isRequestTimeout(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RequestTimeoutException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

GuestSessionStore::Link guestSessionLinkOf(WebSocketService& link)
{
    GuestSessionStore::Link wired;
    wired.connect = [&link](QString address, int port) { link.connect(address, port); };
    wired.disconnect = [&link] { link.disconnect(); };
    // Calls a free coroutine instead of being one, so the running task does not depend on this
    // lambda's captures.
    wired.registerGuest = [&link](RegisterGuestArgs args) { return registerGuestOn(&link, std::move(args)); };
    wired.getPairChallenge = [&link](QString pairingId) { return pairChallengeOn(&link, std::move(pairingId)); };
    wired.engineInstallId = [&link] { return engineInstallIdOn(&link); };
    wired.isTimeout = isRequestTimeout;
    return wired;
}

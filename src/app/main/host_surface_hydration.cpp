/*
 * Runs in two stages: hydrate() awaits the boot state, then starts the single requests detached,
 * skipping those whose name is in the returned set. The socket is tested before and after the
 * wait, and a run that finds it closed sets the deferred mark. Nothing here schedules the repeat,
 * so the owner has to call hydrate() again on the next connect.
 */
#include "main/host_surface_hydration.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QStringList>

#include <algorithm>
#include <QCoroTask>

namespace {

const QString kHydrationTag = QStringLiteral("root-gate");

}  // namespace

HostSurfaceHydration::HostSurfaceHydration(WebSocketService& link, BootState bootState, Requests requests)
    : _link(link)
    , _bootState(std::move(bootState))
    , _requests(std::move(requests))
{
}

HostSurfaceHydration::~HostSurfaceHydration()
{
    // The defaulted move leaves _alive empty in the old object. Its destructor must then leave the
    // flag alone, as it now belongs to the new object.
    if (_alive)
        *_alive = false;
}

void HostSurfaceHydration::startLogged(const Request& request, QString failureText)
{
    if (!request)
        return;
    // The handler owns its text, because a request can fail long after this function has returned.
    std::function<void(std::exception_ptr)> warn = [failureText = std::move(failureText)](std::exception_ptr error) {
        AppLog::w(kHydrationTag, failureText, exceptionText(error));
    };
    startDetached(request(), std::move(warn));
}

QCoro::Task<> HostSurfaceHydration::hydrate()
{
    if (!_link.isConnected()) {
        _deferred = true;
        AppLog::w(kHydrationTag, QStringLiteral("cold-open hydration skipped — no live socket; deferred to the next connect"));
        co_return;
    }
    if (_deferred) {
        _deferred = false;
        AppLog::i(kHydrationTag, QStringLiteral("re-running the cold-open hydration a drop deferred"));
    }
    // This copy lives in the coroutine's frame, so the flag can be read after the wait even when
    // the object is gone. Reading the member there would touch destroyed memory.
    const std::shared_ptr<bool> alive = _alive;
    QSet<QString> applied;
    if (_bootState)
        applied = co_await _bootState();
    if (!*alive)
        co_return;
    // The socket may have dropped during the wait, so the earlier test no longer counts. What the
    // boot state has already applied stays applied; the next run asks for the boot state again.
    if (!_link.isConnected()) {
        _deferred = true;
        // A QSet has no fixed order; sorting gives the same set the same log text each time.
        QStringList names(applied.begin(), applied.end());
        std::sort(names.begin(), names.end());
        AppLog::w(kHydrationTag,
                  QStringLiteral("cold-open hydration skipped — the socket dropped while get_boot_state was in flight; "
                                 "deferred to the next connect"),
                  QStringLiteral("bands from the bundle: ")
                      + (names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(", "))));
        co_return;
    }
    // For example, if the set holds "queued_drops" and "playlists", readiness and mix status are
    // still requested, together with the four requests that do not consult the set: six in all.
    if (!applied.contains(QStringLiteral("queued_drops")))
        startLogged(_requests.queuedDrops, QStringLiteral("get_queued_drops failed on connect"));
    if (!applied.contains(QStringLiteral("readiness")))
        startLogged(_requests.readiness, QStringLiteral("get_readiness failed on connect"));
    startLogged(_requests.processingPosture, QStringLiteral("processing posture refresh failed on connect"));
    startLogged(_requests.catalogProcessing, QStringLiteral("catalog processing refetch failed on connect"));
    startLogged(_requests.libraryWithFeatures, QStringLiteral("get_library_with_features failed on connect"));
    if (!applied.contains(QStringLiteral("playlists")))
        startLogged(_requests.playlists, QStringLiteral("playlists load failed on connect"));
    if (!applied.contains(QStringLiteral("mix_status")))
        startLogged(_requests.mixStatus, QStringLiteral("get_mix_status failed on connect"));
    startLogged(_requests.mixOverview, QStringLiteral("mix overview refetch failed on connect"));
}

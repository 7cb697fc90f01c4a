#pragma once

#include <QCoroFwd>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class WebSocketService;

// Fills the host's stores after a host connects: first from the engine's
// boot state, then one request for each slot the boot state did not fill and
// the requests that are always made. The single requests are not awaited; a
// failure is logged and left for the next connect. Work that the socket's
// absence or drop cut short runs again at the next connect.
class HostSurfaceHydration final {
public:
    using Request = std::function<QCoro::Task<void>()>;
    using BootState = std::function<QCoro::Task<QSet<QString>>()>;

    // A request that is not given is skipped (its store is not built).
    struct Requests {
        Request queuedDrops;
        Request readiness;
        Request processingPosture;
        Request catalogProcessing;
        Request libraryWithFeatures;
        Request playlists;
        Request mixStatus;
        Request mixOverview;
    };

    HostSurfaceHydration(WebSocketService& link, BootState bootState, Requests requests);
    HostSurfaceHydration(HostSurfaceHydration&&) = default;
    ~HostSurfaceHydration();

    QCoro::Task<void> hydrate();
    [[nodiscard]] bool deferred() const { return _deferred; }

private:
    static void startLogged(const Request& request, QString failureText);

    WebSocketService& _link;
    BootState _bootState;
    Requests _requests;
    bool _deferred = false;
    // Lets a hydration in flight see that its owner is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

#pragma once

#include "services/accounts/engine_host_session.h"
#include "services/engine_link/socket_endpoints.h"

#include <QPointer>

#include <functional>

class EngineAccountRequests;
class EngineFrame;
class WebSocketService;

// The engine account actions over the engine link. The session's tokens
// travel in the clear, so before each action the link's socket must still
// lead to a process of this computer; a check of the caller may also hold
// the action back (the link moved on since the binding began). Either
// refuses with "local_host_only" and sends nothing.
class LinkHostSession final : public EngineHostSession {
public:
    using SameHost = std::function<bool()>;
    using PeerCheck = std::function<bool(const SocketEndpoints&)>;

    // By default the peer check reads the kernel's connection tables. It runs
    // on a worker thread, so a check given here must be safe to call there.
    LinkHostSession(WebSocketService& link, SameHost isSameHost, PeerCheck peerIsLocal = {});

    QCoro::Task<HostResult<HostAccountState>> status() override;
    QCoro::Task<HostResult<HostAdoptResult>> adoptSession(QString refreshToken, QString userId) override;
    QCoro::Task<HostResult<QString>> accessToken() override;
    QCoro::Task<HostResult<HostAccountState>> signOut() override;

private:
    using Send = std::function<QCoro::Task<EngineFrame>(EngineAccountRequests&)>;

    // The reply to one action, or why it was not sent or not answered.
    QCoro::Task<Expected<EngineFrame, HostSessionError>> call(Send send);

    QPointer<WebSocketService> _link;
    SameHost _isSameHost;
    PeerCheck _peerIsLocal;
};

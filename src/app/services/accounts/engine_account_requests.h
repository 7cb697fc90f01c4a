#pragma once

#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>

#include <chrono>

class EngineFrame;
class WebSocketService;

// The account session the engine on this computer holds for the host. Each
// answers the raw reply and fails with the link's errors.
class EngineAccountRequests final {
public:
    static constexpr std::chrono::milliseconds kSessionTimeout{30'000};

    explicit EngineAccountRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineFrame> requestAccountStatus();
    QCoro::Task<EngineFrame> requestAccountAccessToken();
    QCoro::Task<EngineFrame> requestAccountAdoptSession(QString refreshToken, QString userId);
    QCoro::Task<EngineFrame> requestAccountSignOut();
    // Every member of `payload` follows the action, in its order.
    QCoro::Task<EngineFrame> requestAccountBeginDeviceSignin(OrderedJson payload);

private:
    WebSocketService& _link;
};

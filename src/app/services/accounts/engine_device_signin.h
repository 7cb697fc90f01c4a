#pragma once

#include "services/accounts/device_signin_backend.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class EngineFrame;
class WebSocketService;

// The device sign-in over the engine link. The binding after approval goes
// on only while the link is still on the engine the sign-in began with, and
// its session checks, as every binding's does, that the engine is a process
// of this computer.
class EngineDeviceSignin final : public DeviceSigninBackend {
public:
    explicit EngineDeviceSignin(WebSocketService& link);

    QCoro::Task<HostResult<DeviceSigninSnapshot>> begin() override;
    QCoro::Task<HostResult<DeviceSigninSnapshot>> peek() override;
    QCoro::Task<HostResult<DeviceSigninSnapshot>> restart() override;
    QCoro::Task<void> adoptInto(AccountStore& store) override;

    // How a reply reads; a malformed one is "malformed_reply".
    [[nodiscard]] static HostResult<DeviceSigninSnapshot> snapshotOf(const EngineFrame& reply);

private:
    QCoro::Task<HostResult<DeviceSigninSnapshot>> ask(const char* flag);

    QPointer<WebSocketService> _link;
    // The engine address the last begin or restart was answered on.
    QString _beganOn;
};

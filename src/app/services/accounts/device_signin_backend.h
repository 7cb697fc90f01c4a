#pragma once

#include "models/accounts/device_signin_snapshot.h"
#include "services/accounts/engine_host_session.h"

#include <QCoroFwd>

class AccountStore;

// A device sign-in run by the engine on this computer: begin one, read its
// progress, start it over, and once approved bind the account store to the
// engine that now holds the session.
class DeviceSigninBackend {
public:
    virtual ~DeviceSigninBackend() = default;

    virtual QCoro::Task<HostResult<DeviceSigninSnapshot>> begin() = 0;
    virtual QCoro::Task<HostResult<DeviceSigninSnapshot>> peek() = 0;
    virtual QCoro::Task<HostResult<DeviceSigninSnapshot>> restart() = 0;
    // Completes when the binding does.
    virtual QCoro::Task<void> adoptInto(AccountStore& store) = 0;
};

#pragma once

#include "models/accounts/host_account_state.h"
#include "models/accounts/host_adopt_result.h"
#include "models/accounts/host_session_error.h"
#include "utils/expected.h"

#include <QCoroFwd>
#include <QString>

template <typename T>
using HostResult = Expected<T, HostSessionError>;

// The account session the engine on this computer holds: the application
// hands its refresh token over once and from then on asks the engine for
// access tokens, its account state and sign-out. A refusal, and a request
// that never reached the engine, answer a `HostSessionError`.
class EngineHostSession {
public:
    virtual ~EngineHostSession() = default;

    virtual QCoro::Task<HostResult<HostAccountState>> status() = 0;
    virtual QCoro::Task<HostResult<HostAdoptResult>> adoptSession(QString refreshToken, QString userId) = 0;
    virtual QCoro::Task<HostResult<QString>> accessToken() = 0;
    virtual QCoro::Task<HostResult<HostAccountState>> signOut() = 0;
};

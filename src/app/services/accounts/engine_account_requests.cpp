/*
 * Sends the account requests to the engine as JSON frames over the link, each naming its `action`,
 * and hands back the reply frame without judging it. The status request leaves the waiting time to
 * the link, while the others pass `kSessionTimeout`, 30 seconds.
 */
#include "services/accounts/engine_account_requests.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

QCoro::Task<EngineFrame> EngineAccountRequests::requestAccountStatus()
{
    OrderedJson frame{{"action", "account_status"}};
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> EngineAccountRequests::requestAccountAccessToken()
{
    OrderedJson frame{{"action", "account_access_token"}};
    co_return co_await _link.sendRequest(std::move(frame), kSessionTimeout);
}

QCoro::Task<EngineFrame> EngineAccountRequests::requestAccountAdoptSession(QString refreshToken, QString userId)
{
    OrderedJson frame{{"action", "account_adopt_session"},
                      {"refresh_token", JsonWriter::utf8(refreshToken)},
                      {"user_id", JsonWriter::utf8(userId)}};
    co_return co_await _link.sendRequest(std::move(frame), kSessionTimeout);
}

QCoro::Task<EngineFrame> EngineAccountRequests::requestAccountSignOut()
{
    OrderedJson frame{{"action", "account_sign_out"}};
    co_return co_await _link.sendRequest(std::move(frame), kSessionTimeout);
}

QCoro::Task<EngineFrame> EngineAccountRequests::requestAccountBeginDeviceSignin(OrderedJson payload)
{
    OrderedJson frame{{"action", "account_begin_device_signin"}};
    // A payload that is not an object adds nothing. `{"peek": true}` gives `{"action":
    // "account_begin_device_signin", "peek": true}`. The payload must not hold an `action` of its
    // own, as that would overwrite the one set above.
    if (payload.is_object()) {
        for (auto& [key, value] : payload.items())
            frame[key] = std::move(value);
    }
    co_return co_await _link.sendRequest(std::move(frame), kSessionTimeout);
}

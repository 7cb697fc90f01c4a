/*
 * Runs this computer's device sign-in through the engine link and reads the replies into
 * snapshots. `begin`, `peek` and `restart` are one engine request with different flags, sent by
 * `ask` and read by `snapshotOf`. `begin` and `restart` also record the engine's address in
 * `_beganOn`; `adoptInto` compares the link with it, so one of them must have been answered first.
 * A failed exchange comes back as a `HostSessionError` value.
 */
#include "services/accounts/engine_device_signin.h"

#include "services/accounts/engine_account_requests.h"
#include "services/accounts/host_account_replies.h"
#include "services/accounts/link_host_session.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include "state/account_store.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

HostSessionError malformedSignin(QString message)
{
    return HostSessionError{QStringLiteral("malformed_reply"), std::move(message), std::nullopt, false};
}

}  // namespace

EngineDeviceSignin::EngineDeviceSignin(WebSocketService& link) : _link(&link) {}

HostResult<DeviceSigninSnapshot> EngineDeviceSignin::snapshotOf(const EngineFrame& reply)
{
    if (!HostAccountReplies::isSuccess(reply))
        return HostAccountReplies::refusalOf(reply);
    const std::optional<EngineFrame> signin = reply.memberFrame("device_signin");
    if (!signin)
        return malformedSignin(QStringLiteral("engine reply carried no device_signin"));
    const std::optional<DeviceSigninState> state =
        deviceSigninStateNamed(signin->text("state").value_or(QString()));
    if (!state)
        return malformedSignin(QStringLiteral("unknown device_signin state ")
                               + signin->memberShown("state"));
    DeviceSigninSnapshot snapshot;
    snapshot.state = *state;
    // A missing, zero or negative count leaves `expiresIn` as it was: 0 is dropped, 1 becomes one
    // second.
    if (const std::optional<qint64> seconds = signin->integer("expires_in"); seconds && *seconds >= 1)
        snapshot.expiresIn = std::chrono::seconds(*seconds);
    snapshot.userCode = signin->nonEmptyText("user_code");
    snapshot.verificationUri = signin->nonEmptyText("verification_uri");
    snapshot.verificationUriComplete = signin->nonEmptyText("verification_uri_complete");
    snapshot.error = signin->nonEmptyText("error");
    snapshot.lastError = signin->nonEmptyText("last_error");
    // While pending, the user needs both the code and the complete address to go on, so
    // `verification_uri` alone is not enough. The other states pass without them.
    if (snapshot.state == DeviceSigninState::pending && (!snapshot.userCode || !snapshot.verificationUriComplete))
        return malformedSignin(QStringLiteral("a pending device sign-in without a code"));
    return snapshot;
}

// A null `flag` sends an empty payload, which means begin. `flag` is read again after the await,
// so it must outlive the request; the callers pass string literals.
QCoro::Task<HostResult<DeviceSigninSnapshot>> EngineDeviceSignin::ask(const char* flag)
{
    QPointer<WebSocketService> link = _link;
    if (!link)
        co_return HostSessionError{QStringLiteral("transport"), QStringLiteral("the engine link is gone"), {}, false};
    OrderedJson payload = OrderedJson::object();
    if (flag)
        payload[flag] = true;
    // Taken before the await, because the link may have moved to another address when the reply
    // arrives and `_beganOn` must name the engine that was asked.
    const QString url = link->url();
    try {
        EngineAccountRequests requests(*link);
        QCoro::Task<EngineFrame> asking = requests.requestAccountBeginDeviceSignin(std::move(payload));
        const EngineFrame reply = co_await asking;
        // A peek only reads a sign-in begun earlier, so it leaves the address alone. This runs
        // before the reply is judged, so a refusal counts as an answer too.
        if (flag == nullptr || std::string_view(flag) == "restart")
            _beganOn = url;
        co_return snapshotOf(reply);
    } catch (const std::exception& error) {
        co_return HostSessionError{QStringLiteral("transport"), QString::fromUtf8(error.what()), {}, false};
    }
}

QCoro::Task<HostResult<DeviceSigninSnapshot>> EngineDeviceSignin::begin()
{
    QCoro::Task<HostResult<DeviceSigninSnapshot>> asking = ask(nullptr);
    co_return co_await asking;
}

QCoro::Task<HostResult<DeviceSigninSnapshot>> EngineDeviceSignin::peek()
{
    QCoro::Task<HostResult<DeviceSigninSnapshot>> asking = ask("peek");
    co_return co_await asking;
}

QCoro::Task<HostResult<DeviceSigninSnapshot>> EngineDeviceSignin::restart()
{
    QCoro::Task<HostResult<DeviceSigninSnapshot>> asking = ask("restart");
    co_return co_await asking;
}

QCoro::Task<void> EngineDeviceSignin::adoptInto(AccountStore& store)
{
    WebSocketService* link = _link;
    if (!link)
        co_return;
    // Holds its own guarded pointer and copy of the address, so it does not depend on this object
    // staying alive. It looks at the link afresh on each call, and a link that is destroyed,
    // disconnected, moved or in guest mode makes it false.
    std::function<bool()> sameHost = [link = _link, url = _beganOn] {
        return link && link->isConnected() && link->url() == url && !link->guestMode();
    };
    QCoro::Task<void> binding = store.bindHost(std::make_shared<LinkHostSession>(*link, sameHost), sameHost);
    co_await binding;
}

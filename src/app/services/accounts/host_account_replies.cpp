/*
 * Reads engine reply frames into account states, adoption results and access tokens, or into a
 * `HostSessionError`. `accountState` and `accessToken` check `isSuccess` first and pass other
 * replies to `refusalOf`; `adoption` builds on `accountState`. `stateOf` serves both sides: a
 * success must carry a readable account, while a refusal takes one along if it is there.
 */
#include "services/accounts/host_account_replies.h"

#include "services/engine_link/engine_frame.h"

#include <simdjson.h>

#include <QRegularExpression>

namespace {

const QString kMalformed = QStringLiteral("malformed_reply");

bool isDeletionHash(const QString& text)
{
    // Static, so the pattern is built once. Uppercase digits do not match, nor does a run of 63.
    static const QRegularExpression kHash(QStringLiteral("^[0-9a-f]{64}$"));
    return kHash.match(text).hasMatch();
}

}  // namespace

std::optional<HostAccountState> HostAccountReplies::stateOf(const EngineFrame& reply)
{
    const std::optional<EngineFrame> account = reply.memberFrame("account");
    if (!account)
        return std::nullopt;
    const std::optional<QString> state = account->text("state");
    // A missing `state` equals neither name and ends as none. A claim without a user id is
    // malformed and must not pass for unclaimed.
    if (state == QStringLiteral("claimed")) {
        if (std::optional<QString> userId = account->nonEmptyText("user_id"))
            return HostAccountState::claimedBy(std::move(*userId));
        return std::nullopt;
    }
    if (state != QStringLiteral("unclaimed"))
        return std::nullopt;
    if (account->text("reason") != QStringLiteral("account_deleted"))
        return HostAccountState::unclaimed();
    const std::optional<QString> hash = account->text("deleted_account_hash");
    std::optional<QString> generation = account->nonEmptyText("generation");
    // A deletion notice counts only when complete. Answering plain `unclaimed` for a broken one
    // would hide that the account was deleted.
    if (!hash || !isDeletionHash(*hash) || !generation)
        return std::nullopt;
    HostAccountState deleted;
    deleted.deletedAccountHash = hash;
    deleted.generation = std::move(generation);
    return deleted;
}

bool HostAccountReplies::isSuccess(const EngineFrame& reply) { return reply.text("status") == QStringLiteral("success"); }

HostSessionError HostAccountReplies::refusalOf(const EngineFrame& reply)
{
    HostSessionError refusal;
    // `error` is consulted only when there is no `code` member at all, so `{"code": "", "error":
    // "busy"}` gives `unknown`.
    std::optional<QString> code = reply.member("code") ? reply.text("code") : reply.text("error");
    refusal.code = code && !code->isEmpty() ? *code : QStringLiteral("unknown");
    refusal.message = reply.memberExcerpt("message");
    refusal.state = stateOf(reply);
    refusal.appFamilyRevoked = reply.isTrue("app_family_revoked");
    return refusal;
}

Expected<HostAccountState, HostSessionError> HostAccountReplies::accountState(const EngineFrame& reply)
{
    if (!isSuccess(reply))
        return refusalOf(reply);
    if (std::optional<HostAccountState> state = stateOf(reply))
        return *state;
    return HostSessionError{kMalformed, QStringLiteral("engine reply carried no account state"), std::nullopt, false};
}

Expected<HostAdoptResult, HostSessionError> HostAccountReplies::adoption(const EngineFrame& reply)
{
    Expected<HostAccountState, HostSessionError> state = accountState(reply);
    if (!state)
        return state.error();
    // Success without a true `adopted` is still a result, not an error; the caller has to look at
    // the flag.
    return HostAdoptResult{reply.isTrue("adopted"), *state};
}

Expected<QString, HostSessionError> HostAccountReplies::accessToken(const EngineFrame& reply)
{
    if (!isSuccess(reply))
        return refusalOf(reply);
    if (std::optional<QString> token = reply.nonEmptyText("access_token"))
        return *token;
    return HostSessionError{kMalformed, QStringLiteral("engine access_token reply carried no token"), std::nullopt,
                            false};
}

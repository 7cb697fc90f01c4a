#pragma once

#include "models/accounts/host_account_state.h"
#include "models/accounts/host_adopt_result.h"
#include "models/accounts/host_session_error.h"
#include "utils/expected.h"

#include <optional>

class EngineFrame;

// How the engine's account replies read.
namespace HostAccountReplies {
// The reply's "account", or none when it is missing or malformed.
[[nodiscard]] std::optional<HostAccountState> stateOf(const EngineFrame& reply);
// A reply whose "status" is not "success".
[[nodiscard]] HostSessionError refusalOf(const EngineFrame& reply);
[[nodiscard]] bool isSuccess(const EngineFrame& reply);
[[nodiscard]] Expected<HostAccountState, HostSessionError> accountState(const EngineFrame& reply);
[[nodiscard]] Expected<HostAdoptResult, HostSessionError> adoption(const EngineFrame& reply);
[[nodiscard]] Expected<QString, HostSessionError> accessToken(const EngineFrame& reply);
}  // namespace HostAccountReplies

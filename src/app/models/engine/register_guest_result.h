#pragma once

#include "models/engine/connection_class.h"

#include <QString>

#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <chrono>
#include <optional>

// What the engine answered a guest registration: the connection's class and
// what came with it, or the refusal's code and message.
struct RegisterGuestResult {
    bool ok = false;
    std::optional<ConnectionClass> connectionClass;  // present when ok
    std::optional<QString> hostMatch;
    std::optional<QString> pairingStatus;
    bool alphaHostGrant = false;
    std::optional<JsonValue> pairing;
    std::optional<QString> mediaToken;
    std::optional<std::chrono::microseconds> mediaTokenExpiresIn;
    std::optional<QString> code;  // only when not ok
    QString message;              // only when not ok

    // A "success" reply with an unknown "connection_class" throws `StateError`;
    // any other status gives a result that is not ok.
    static RegisterGuestResult fromReply(simdjson::dom::object reply);

    // A finite, non-negative number of seconds, to the nearest microsecond.
    static std::optional<std::chrono::microseconds> durationFromSeconds(std::optional<simdjson::dom::element> value);

    [[nodiscard]] QString toString() const;
    bool operator==(const RegisterGuestResult&) const = default;
};

/*
 * Turns the engine's reply to a guest registration into a result. A status other than "success"
 * gives a refusal with a code and message. Success requires a known connection class, and
 * fromReply throws without one. The remaining fields are optional: fieldOf treats null like a
 * missing key, and a value of the wrong type does not undo the success.
 */
#include "models/engine/register_guest_result.h"

#include "utils/engine_excerpt.h"
#include "utils/argument_error.h"
#include "utils/json_element_of.h"
#include "utils/json_object_reader.h"
#include "utils/ordered_json_of.h"

#include <cmath>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

std::optional<simdjson::dom::element> fieldOf(simdjson::dom::object reply, std::string_view key)
{
    simdjson::dom::element value;
    if (reply.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

std::optional<QString> textOf(simdjson::dom::object reply, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = fieldOf(reply, key);
    // The excerpt gives text for values that are not strings as well, so a numeric code is still
    // reported.
    return value ? std::optional<QString>(EngineExcerpt::of(*value)) : std::nullopt;
}

}  // namespace

RegisterGuestResult RegisterGuestResult::fromReply(simdjson::dom::object reply)
{
    RegisterGuestResult result;
    const std::optional<QString> status = textOf(reply, "status");
    // A missing status differs from "success" too; without a message it reads "register_guest
    // refused (status: unknown)".
    if (status != QStringLiteral("success")) {
        result.code = textOf(reply, "code");
        result.message = textOf(reply, "message")
                             .value_or(QStringLiteral("register_guest refused (status: %1)")
                                           .arg(status.value_or(QStringLiteral("unknown"))));
        return result;
    }
    // Read strictly as a string, unlike the other texts. The exception below goes back to textOf
    // so that it can quote a value of another type.
    const std::optional<QString> className = JsonObjectReader(reply).optionalString("connection_class");
    const std::optional<ConnectionClass> connectionClass =
        className ? ConnectionClasses::parse(*className) : std::nullopt;
    if (!connectionClass) {
        throw StateError(QStringLiteral("register_guest succeeded with unknown connection_class: ")
                         + textOf(reply, "connection_class").value_or(QStringLiteral("null")));
    }
    // Set only after the class is known, so ok implies a connectionClass; toString dereferences it
    // on that ground.
    result.ok = true;
    result.connectionClass = connectionClass;
    result.hostMatch = textOf(reply, "host_match");
    result.pairingStatus = textOf(reply, "pairing_status");
    const std::optional<simdjson::dom::element> grant = fieldOf(reply, "alpha_host_grant");
    // Nothing but the JSON value true grants this; 1 and "true" do not.
    result.alphaHostGrant = grant && grant->is_bool() && grant->get_bool().value();
    if (const std::optional<simdjson::dom::element> pairing = fieldOf(reply, "pairing"); pairing && pairing->is_object())
        result.pairing = orderedJsonOf(*pairing);
    result.mediaToken = textOf(reply, "media_token");
    result.mediaTokenExpiresIn = durationFromSeconds(fieldOf(reply, "media_token_expires_in_s"));
    return result;
}

std::optional<std::chrono::microseconds> RegisterGuestResult::durationFromSeconds(std::optional<simdjson::dom::element> value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    const double seconds = value->get_double().value();
    // Zero passes and gives a zero duration, which stays distinct from none.
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // Rounds to the nearest microsecond instead of cutting off: 1.5 s gives 1,500,000 and
    // 0.0000018 s gives 2.
    return std::chrono::microseconds(std::llround(seconds * 1'000'000.0));
}

QString RegisterGuestResult::toString() const
{
    if (ok)
        return QStringLiteral("RegisterGuestResult(ok, %1)").arg(ConnectionClasses::textForm(*connectionClass));
    return QStringLiteral("RegisterGuestResult(%1: %2)").arg(code.value_or(QStringLiteral("null")), message);
}

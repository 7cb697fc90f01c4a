/*
 * Builds affordance results for three outcomes: a decoded engine reply, a target held by someone
 * else, and a transport that failed. A decoded result keeps the whole reply beside the fields read
 * from it.
 */
#include "models/affordance_result.h"

#include "utils/json_object_reader.h"
#include "utils/json_or_null.h"
#include "utils/ordered_json_of.h"

namespace {

// A missing or unknown status becomes `error`, so a new status word needs its own case here.
AffordanceStatus statusFromWire(const std::optional<QString>& status)
{
    if (status == QStringLiteral("success"))
        return AffordanceStatus::binding;
    if (status == QStringLiteral("suggestion"))
        return AffordanceStatus::suggestion;
    if (status == QStringLiteral("ignored"))
        return AffordanceStatus::ignored;
    return AffordanceStatus::error;
}

}  // namespace

Expected<AffordanceResult, DecodeError> AffordanceResult::fromResponse(simdjson::dom::element reply)
{
    auto opened = JsonObjectReader::of(reply);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    AffordanceResult result;
    result.status = statusFromWire(reader.optionalString("status"));
    result.role = reader.nullableString("role");
    result.message = reader.nullableString("message");
    // One check covers the three reads above; the reply is converted only after it passes.
    if (reader.failed())
        return reader.error();
    result.reply = orderedJsonOf(reply);
    return result;
}

AffordanceResult AffordanceResult::busy(const std::optional<QString>& heldBy)
{
    OrderedJson reply = OrderedJson::object();
    reply["held_by"] = jsonOrNull(heldBy);
    return {AffordanceStatus::busy, std::nullopt, std::nullopt, std::move(reply)};
}

// One shared instance, returned by reference; unlike `busy`, it carries no reply at all.
const AffordanceResult& AffordanceResult::transportFailed()
{
    static const AffordanceResult result{AffordanceStatus::transportFailed, std::nullopt, std::nullopt, std::nullopt};
    return result;
}

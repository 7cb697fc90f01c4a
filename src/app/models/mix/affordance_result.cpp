/*
 * Builds the outcome of a switch request from one of three sources: a decoded engine reply, an
 * engine that stayed busy, or a failed transport. Only a decoded reply goes through the status
 * table; the other two set their status directly and carry no role or message.
 */
#include "models/mix/affordance_result.h"

#include "utils/json_object_reader.h"
#include "utils/json_or_null.h"
#include "utils/ordered_json_of.h"
#include "utils/wire_name.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

// Any other status, or none, is the engine refusing the switch.
AffordanceStatus statusFromWire(const std::optional<QString>& status)
{
    static constexpr std::array<WireName<AffordanceStatus>, 3> kNames{{
        {AffordanceStatus::binding, u"success"},
        {AffordanceStatus::suggestion, u"suggestion"},
        {AffordanceStatus::ignored, u"ignored"},
    }};
    if (!status)
        return AffordanceStatus::error;
    // A spelling outside the table finds no entry and becomes an error status, so it does not fail
    // the decode.
    return fromWireName(kNames, *status).value_or(AffordanceStatus::error);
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
    // A role or message of the wrong type is recorded in the reader, not returned at once, so this
    // check must follow both reads.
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

const AffordanceResult& AffordanceResult::transportFailed()
{
    // One shared instance, built on the first call, so the returned reference stays valid for
    // later callers.
    static const AffordanceResult result{AffordanceStatus::transportFailed, std::nullopt, std::nullopt, std::nullopt};
    return result;
}

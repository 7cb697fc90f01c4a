/*
 * Looks up one member by key and folds each way of having no value into an empty optional.
 */
#include "utils/json_present_member.h"

#include <simdjson.h>

std::optional<simdjson::dom::element> jsonPresentMember(simdjson::dom::element object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    simdjson::dom::element member;
    // The object check above is what makes `value_unsafe` valid here.
    if (object.get_object().value_unsafe().at_key(key).get(member) != simdjson::SUCCESS || member.is_null())
        return std::nullopt;
    return member;
}
